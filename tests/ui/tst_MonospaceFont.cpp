/*
 * Checks that the family the program picks for fixed-width text is really present, and that the
 * search behind it passes over unsuitable names. The first test resolves the family through the
 * font system and measures text with it. The table-driven pair feeds candidate lists to the
 * search, reusing the picked family as the candidate that must win.
 */
#include "MonospaceFont.h"
#include "TestMain.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

using clavora::ui::MonospaceFont;

class TestMonospaceFont : public QObject {
    Q_OBJECT

private slots:
    // The face the screens use is installed and fixed-pitch: narrow and wide characters take
    // the same width, so a password's length shows as drawn.
    void chosenFaceIsFixedPitch()
    {
        const QString family = MonospaceFont::family();
        QVERIFY(!family.isEmpty());
        QFont font(family);
        font.setPixelSize(17);
        // QFontInfo describes the face actually matched. A missing family is silently replaced by
        // another, which the name comparison then exposes.
        const QFontInfo resolved(font);
        QCOMPARE(resolved.family(), family);
        QVERIFY(resolved.fixedPitch());
        const QFontMetricsF metrics(font);
        // Each measured string has eight characters, so equal advances mean equal character
        // widths.
        const qreal narrow = metrics.horizontalAdvance(QStringLiteral("iiiiiiii"));
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("WWWWWWWW")), narrow);
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("!@#$%^&*")), narrow);
    }

    void firstFixedPitch_data()
    {
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<QString>("expected");
        const QString chosen = MonospaceFont::family();
        QTest::newRow("missing face skipped")
            << QStringList{QStringLiteral("Police Absente 9000"), chosen} << chosen;
        QTest::newRow("proportional face skipped")
            << QStringList{QStringLiteral("DejaVu Sans"), chosen} << chosen;
        // When no candidate qualifies, the expected answer is an empty string, not a fallback
        // face.
        QTest::newRow("none fits")
            << QStringList{QStringLiteral("Police Absente 9000"), QStringLiteral("DejaVu Sans")}
            << QString();
    }

    void firstFixedPitch()
    {
        QFETCH(QStringList, families);
        QFETCH(QString, expected);
        QCOMPARE(MonospaceFont::firstFixedPitch(families), expected);
    }
};

CLAVORA_GUI_TEST_MAIN(TestMonospaceFont)

#include "tst_MonospaceFont.moc"
