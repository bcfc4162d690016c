#include "GeneratorViewModel.h"
#include "ManualScheduler.h"
#include "PasswordGenerator.h"
#include "SecretClipboard.h"
#include "TestMain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <array>
#include <deque>

namespace generator = clavora::ui::generator;
using clavora::ui::GeneratorViewModel;

namespace {

int countIn(const QString& password, const QString& set)
{
    int count = 0;
    for (QChar c : password)
        count += set.contains(c);
    return count;
}

// Feeds the given words, then fails the test if asked for more.
generator::RandomWords scripted(std::deque<std::uint32_t> words, int* used)
{
    return [words = std::move(words), used]() mutable {
        if (words.empty()) {
            qFatal("the random source was asked for more words than scripted");
        }
        ++*used;
        const std::uint32_t word = words.front();
        words.pop_front();
        return word;
    };
}

} // namespace

class TestPasswordGenerator : public QObject {
    Q_OBJECT

private slots:
    void classesAndLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<bool>("symbols");
        QTest::addColumn<int>("expectedLength");
        QTest::newRow("default") << 16 << true << true << 16;
        QTest::newRow("letters only") << 16 << false << false << 16;
        QTest::newRow("digits only") << 12 << true << false << 12;
        QTest::newRow("symbols only") << 20 << false << true << 20;
        QTest::newRow("shortest, all four classes") << 8 << true << true << 8;
        QTest::newRow("longest") << 64 << true << true << 64;
        QTest::newRow("below the range") << 3 << true << true << 8;
        QTest::newRow("above the range") << 100 << false << false << 64;
    }

    // Always the asked length, at least one of each class that takes part, never a character
    // of a class that does not.
    void classesAndLength()
    {
        QFETCH(int, length);
        QFETCH(bool, digits);
        QFETCH(bool, symbols);
        QFETCH(int, expectedLength);
        for (int draw = 0; draw < 300; ++draw) {
            const QString password = generator::generate(length, digits, symbols);
            QCOMPARE(password.size(), expectedLength);
            QVERIFY(countIn(password, generator::lowerCase) >= 1);
            QVERIFY(countIn(password, generator::upperCase) >= 1);
            const int digitCount = countIn(password, generator::digits);
            const int symbolCount = countIn(password, generator::symbols);
            QVERIFY(digits ? digitCount >= 1 : digitCount == 0);
            QVERIFY(symbols ? symbolCount >= 1 : symbolCount == 0);
            QCOMPARE(countIn(password, generator::lowerCase) +
                         countIn(password, generator::upperCase) + digitCount + symbolCount,
                     expectedLength);
        }
    }

    void symbolSet()
    {
        QCOMPARE(generator::symbols.size(), 29);
        for (QChar c : QStringLiteral(" \"'\\"))
            QVERIFY(!generator::symbols.contains(c));
    }

    // Words at or above the largest multiple of the bound are drawn again; a bound that
    // divides 2^32 never rejects.
    void uniformIndexRejectsTheBiasedTail()
    {
        const std::uint64_t range = std::uint64_t(1) << 32;
        const std::uint32_t limit = std::uint32_t(range - range % 91);
        int used = 0;
        QCOMPARE(generator::uniformIndex(91, scripted({0xFFFFFFFFu, limit, limit - 1}, &used)),
                 (limit - 1) % 91);
        QCOMPARE(used, 3);

        used = 0;
        QCOMPARE(generator::uniformIndex(16, scripted({0xFFFFFFFFu}, &used)), 15u);
        QCOMPARE(used, 1);
    }

    // Every position has the same distribution, the one the algorithm implies: the four
    // guaranteed characters land anywhere with equal chance. A missing or biased shuffle puts
    // far too many lower-case letters in the first position. The bound lies more than ten
    // standard deviations above the mean of a chi-square with 90 degrees of freedom.
    void positionsAreUniform()
    {
        constexpr int length = 16;
        constexpr int draws = 20000;
        const QString pool =
            generator::lowerCase + generator::upperCase + generator::digits + generator::symbols;
        QCOMPARE(pool.size(), 91);
        std::vector<std::array<int, 91>> counts(length);
        for (auto& row : counts)
            row.fill(0);
        for (int draw = 0; draw < draws; ++draw) {
            const QString password = generator::generate(length, true, true);
            for (int position = 0; position < length; ++position)
                ++counts[std::size_t(position)][std::size_t(pool.indexOf(password.at(position)))];
        }
        std::array<double, 91> expected{};
        for (int i = 0; i < 91; ++i) {
            const int classSize = i < 26 ? 26 : i < 52 ? 26 : i < 62 ? 10 : 29;
            expected[std::size_t(i)] =
                draws * (1.0 / length / classSize + double(length - 4) / length / 91.0);
        }
        for (int position = 0; position < length; ++position) {
            double chiSquare = 0;
            for (int i = 0; i < 91; ++i) {
                const double difference =
                    counts[std::size_t(position)][std::size_t(i)] - expected[std::size_t(i)];
                chiSquare += difference * difference / expected[std::size_t(i)];
            }
            QVERIFY2(
                chiSquare < 225,
                qPrintable(
                    QStringLiteral("position %1: chi-square %2").arg(position).arg(chiSquare)));
        }
    }

    // The card: starts at 16 with both classes, every setting change makes a new password,
    // a copy puts it on the clipboard marked as a secret and shows "Copié" for 2,000 ms per copy,
    // and a regeneration clears the mark at once.
    void cardState()
    {
        ManualScheduler clock;
        GeneratorViewModel card;
        card.setScheduler(&clock);
        QCOMPARE(card.length(), 16);
        QVERIFY(card.digits());
        QVERIFY(card.symbols());
        card.regenerate();
        QCOMPARE(card.password().size(), 16);

        card.setSymbols(false);
        QCOMPARE(countIn(card.password(), generator::symbols), 0);
        card.setLength(64);
        QCOMPARE(card.password().size(), 64);
        card.setLength(7);
        QCOMPARE(card.length(), 8);

        card.copy();
        QVERIFY(card.copied());
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), card.password());
        QCOMPARE(data->data(clavora::ui::SecretClipboard::linuxHintFormat), QByteArray("secret"));

        clock.advance(1999);
        QVERIFY(card.copied()); // not a millisecond short of 2,000 ms
        clock.advance(1);
        QVERIFY(!card.copied());

        card.copy();
        clock.advance(1000);
        card.copy();
        clock.advance(999);
        QVERIFY(card.copied());
        clock.advance(1); // the first copy's timer clears the mark early
        QVERIFY(!card.copied());
        card.copy();
        card.regenerate();
        QVERIFY(!card.copied());
    }
};

CLAVORA_GUI_TEST_MAIN(TestPasswordGenerator)

#include "tst_PasswordGenerator.moc"
