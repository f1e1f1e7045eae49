// The hash of an input's bytes: xxHash's XXH3 (64 bits), the published
// value for no bytes, and the same value however the bytes come in pieces,
// across the lengths where the algorithm changes its way.
#include "input/contenthash.h"

#include <QtTest>

#include <string>

using namespace quendrilo;

class TestContentHash : public QObject {
    Q_OBJECT

private slots:
    void publishedValue();
    void pieces_data();
    void pieces();
};

void TestContentHash::publishedValue()
{
    QCOMPARE(files::contentHash(""), std::uint64_t{0x2d06800538d394c2});
    QCOMPARE(files::hashText(0x2d06800538d394c2), std::string("2d06800538d394c2"));
    QCOMPARE(files::hashText(0xf), std::string("000000000000000f"));
    QCOMPARE(files::ContentHash().value(), files::contentHash(""));
}

void TestContentHash::pieces_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("piece");

    for (const int length : {1, 3, 4, 8, 9, 16, 17, 128, 129, 240, 241, 1024, 1025, 100000})
        for (const int piece : {1, 7, 64, 256, 4096})
            QTest::addRow("%d bytes in pieces of %d", length, piece) << length << piece;
}

void TestContentHash::pieces()
{
    QFETCH(int, length);
    QFETCH(int, piece);
    std::string bytes;
    std::uint32_t x = 12345;
    for (int i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        bytes += static_cast<char>(x >> 24);
    }
    files::ContentHash hash;
    for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(piece))
        hash.add(std::string_view(bytes).substr(at, static_cast<std::size_t>(piece)));
    QCOMPARE(hash.size(), static_cast<std::uint64_t>(length));
    QCOMPARE(hash.value(), files::contentHash(bytes));
    // One byte more, or one changed, is another hash.
    QVERIFY(files::contentHash(bytes + "x") != hash.value());
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    QVERIFY(files::contentHash(bytes) != hash.value());
}

QTEST_GUILESS_MAIN(TestContentHash)
#include "tst_contenthash.moc"
