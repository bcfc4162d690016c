/*
 * Makes, keeps and uses the secrets of a test that counts their copies in its own process memory.
 * Secrets enter through store(), which masks them into m_secrets and notes their names in m_order;
 * the methods that use one look it up by name and unmask it character by character, or whole for
 * the set-up and the outside scan. counts() hands the masked forms to the scanner in the order of
 * m_order, and leftovers() and scannerSelfCheck() judge its result. A secret must be stored before
 * a count for that count to cover it.
 */
#include "SecretsTestSupport.h"

#include "FileDialogs.h"
#include "MemoryScan.h"
#include "QuickKeys.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/mman.h>

using namespace memoryscan;

namespace {

// The first characters of every secret the test makes: no secret themselves, they let the
// scanner look for all of them at once.
constexpr char16_t kPrefix[] = u"~7";

} // namespace

SecretsTestSupport::SecretsTestSupport(QObject* parent) : QObject(parent) {}

clavora::ui::FileDialogs::Chooser SecretsTestSupport::dialogChooser()
{
    // The returned function holds this object's address, so it must not be called once the object
    // is gone. With no answer queued it gives an empty URL.
    return [this](const clavora::ui::FileDialogs::Request&) {
        return m_dialogAnswers.isEmpty() ? QUrl() : m_dialogAnswers.dequeue();
    };
}

SecretsTestSupport::~SecretsTestSupport() = default;

// A name stored again takes the new value but keeps its place in m_order, so each name is listed
// and scanned once.
void SecretsTestSupport::store(const QString& name, QStringView clear)
{
    Secret secret;
    for (QChar c : clear) {
        const char16_t unit = c.unicode();
        Q_ASSERT(unit < 0x80); // the test's secrets and generated passwords are ASCII
        // The same XOR masks and unmasks: 'a' (0x61) becomes 0x3b here, and 0x3b 0x5a in the
        // UTF-16 form, which has its low byte first.
        secret.maskedUtf8.append(char(unit ^ kMask));
        secret.maskedUtf16.append(char((unit & 0xff) ^ kMask));
        secret.maskedUtf16.append(char((unit >> 8) ^ kMask));
    }
    if (!m_secrets.contains(name))
        m_order.append(name);
    m_secrets.insert(name, secret);
}

void SecretsTestSupport::makeSecret(const QString& name, bool lowerCase)
{
    static const char16_t mixed[] = u"abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    static const char16_t lower[] = u"abcdefghijkmnopqrstuvwxyz23456789";
    const char16_t* alphabet = lowerCase ? lower : mixed;
    // std::size counts the closing zero of the literal, so one is taken off: 33 characters in
    // lower, 57 in mixed. bounded() excludes its limit, which keeps the index inside the alphabet.
    const int alphabetSize = lowerCase ? int(std::size(lower) - 1) : int(std::size(mixed) - 1);
    // Built straight into its masked form: the clear text is never whole in memory.
    char16_t clear[18];
    clear[0] = kPrefix[0];
    clear[1] = kPrefix[1];
    for (int i = 2; i < 18; ++i)
        clear[i] = alphabet[QRandomGenerator::global()->bounded(alphabetSize)];
    store(name, QStringView(clear, 18));
    // An ordinary memset on an array that is not read again may be optimised away; the clear text
    // would then stay on the stack and be counted as a copy.
    explicit_bzero(clear, sizeof clear);
}

QString SecretsTestSupport::unmasked(const Secret& secret) const
{
    QString clear(secret.maskedUtf8.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < secret.maskedUtf8.size(); ++i)
        clear[i] = QChar(char16_t(static_cast<unsigned char>(secret.maskedUtf8[i]) ^ kMask));
    return clear;
}

// An unknown name gives an empty string, because value() then returns an empty Secret.
QString SecretsTestSupport::revealForSetUp(const QString& name) const
{
    return unmasked(m_secrets.value(name));
}

// Returns false for an unknown name, or when the opening typeText() call with an empty text fails;
// no character has been sent in either case.
bool SecretsTestSupport::typeSecret(QQuickItem* item, const QString& name)
{
    const auto it = m_secrets.constFind(name);
    if (it == m_secrets.constEnd() || !typeText(item, QString()))
        return false;
    for (char masked : it->maskedUtf8) {
        // Holds one character at a time, so typing never needs the whole secret in one string of
        // the test's own.
        const QString character(QChar(char16_t(static_cast<unsigned char>(masked) ^ kMask)));
        QTest::sendKeyEvent(QTest::Press, item->window(), Qt::Key_unknown, character,
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, item->window(), Qt::Key_unknown, character,
                            Qt::NoModifier);
    }
    return true;
}

bool SecretsTestSupport::type(QQuickItem* item, const QString& text)
{
    return typeText(item, text);
}

bool SecretsTestSupport::press(QQuickItem* item, int key)
{
    return pressKey(item, key);
}

void SecretsTestSupport::shortcut(QQuickWindow* window, int key, int modifiers)
{
    QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
}

// Fewer than four characters are refused, which also covers a property that is empty or does not
// exist, as both read as an empty string. The text must be ASCII, as store() asserts.
bool SecretsTestSupport::adoptSecret(const QString& name, QObject* item, const QString& property)
{
    // The program's own buffer is only referred to, never copied, and let go at once.
    const QString text = item->property(property.toUtf8().constData()).toString();
    if (text.size() < 4)
        return false;
    store(name, text);
    return true;
}

// Masks each clipboard character and compares it with the stored byte, so the stored secret is not
// unmasked. The length check comes first and keeps the index inside both; it works on the UTF-8
// form because ASCII takes one byte per character.
bool SecretsTestSupport::clipboardHolds(const QString& name) const
{
    const auto it = m_secrets.constFind(name);
    const QString text = QGuiApplication::clipboard()->text();
    if (it == m_secrets.constEnd() || text.size() != it->maskedUtf8.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if ((text.at(i).unicode() ^ kMask) != static_cast<unsigned char>(it->maskedUtf8[i]))
            return false;
    }
    return true;
}

// The format is the KDE convention by which a password manager asks clipboard managers not to keep
// an entry; only the exact value "secret" counts.
bool SecretsTestSupport::clipboardMarkedSecret() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(QStringLiteral("x-kde-passwordManagerHint")) &&
           data->data(QStringLiteral("x-kde-passwordManagerHint")) == "secret";
}

bool SecretsTestSupport::clipboardEmpty() const
{
    return QGuiApplication::clipboard()->text().isEmpty();
}

void SecretsTestSupport::clearClipboard()
{
    QGuiApplication::clipboard()->clear();
}

// An empty map means that the memory could not be opened, which is not the same as finding no
// copies: those are pairs of zeros.
QVariantMap SecretsTestSupport::counts()
{
    QList<QByteArray> utf8;
    QList<QByteArray> utf16;
    // Both lists follow m_order, so an index in the report, for counts and hits alike, is also an
    // index into m_order.
    for (const QString& name : std::as_const(m_order)) {
        utf8.append(m_secrets.value(name).maskedUtf8);
        utf16.append(m_secrets.value(name).maskedUtf16);
    }
    const bool tracing = qEnvironmentVariableIsSet("SECRETS_TEST_TRACE");
    const Report report = scan(utf8, utf16, tracing);
    QVariantMap result;
    if (!report.opened)
        return result;
    for (const Hit& hit : report.hits)
        describeHit(m_order.at(hit.secret), hit.utf16, hit.address,
                    (hit.utf16 ? utf16 : utf8).at(hit.secret).size());
    for (qsizetype i = 0; i < m_order.size(); ++i)
        result.insert(m_order.at(i),
                      QVariantList{report.counts.at(i).utf8, report.counts.at(i).utf16});
    m_lastSummary = QStringLiteral("%1 MiB read, %2 KiB unreadable")
                        .arg(report.bytesRead >> 20)
                        .arg(report.bytesUnreadable >> 10);
    return result;
}

// Prints the copy's address and mapping, then a hex dump with sixteen bytes to a row, each row
// labelled with its offset from the start of the copy. For an 18-character secret in UTF-16,
// length is 36: 132 bytes are asked for, the rows run from -64 to 64, and bytes 64 to 99 of the
// buffer appear as ##.
void SecretsTestSupport::describeHit(const QString& name, bool utf16, quintptr address,
                                     qsizetype length)
{
    // The secret's own bytes are shown as '#', so the trace holds no copy.
    constexpr qsizetype kBefore = 64;
    constexpr qsizetype kAfter = 32;
    const quintptr from = address - kBefore;
    QByteArray bytes = readMemory(from, kBefore + length + kAfter);
    std::fprintf(stderr, "HIT %s %s at 0x%llx in %s\n", qPrintable(name),
                 utf16 ? "UTF-16" : "UTF-8", static_cast<unsigned long long>(address),
                 mappingOf(address).constData());
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0)
            line += QByteArray::number(qlonglong(i - kBefore)).rightJustified(5) + ':';
        const bool secret = i >= kBefore && i < kBefore + length;
        line += secret ? QByteArray(" ##")
                       : ' ' + QByteArray::number(static_cast<unsigned char>(bytes.at(i)), 16)
                                   .rightJustified(2, '0');
        // The second condition prints the last row when it is not full, as with 132 bytes, where
        // it holds four.
        if (i % 16 == 15 || i + 1 == bytes.size()) {
            std::fprintf(stderr, "  %s\n", line.constData());
            line.clear();
        }
    }
    // The buffer holds a copy of the secret read from memory, which a later scan could find if it
    // were not wiped.
    explicit_bzero(bytes.data(), size_t(bytes.size()));
}

// A failed scan gives a message instead of "", so unreadable memory cannot pass for memory without
// copies.
QString SecretsTestSupport::leftovers()
{
    const QVariantMap found = counts();
    if (found.isEmpty())
        return QStringLiteral("the process memory could not be read");
    QStringList left;
    for (auto it = found.constBegin(); it != found.constEnd(); ++it) {
        const QVariantList pair = it.value().toList();
        if (pair.at(0).toInt() != 0 || pair.at(1).toInt() != 0)
            left.append(QStringLiteral("%1: %2 UTF-8, %3 UTF-16")
                            .arg(it.key(), pair.at(0).toString(), pair.at(1).toString()));
    }
    return left.join(QStringLiteral("; "));
}

void SecretsTestSupport::pauseForOutsideScan(const QString& flow)
{
    // Reads as 0 when the variable is unset or not a number, which leaves the method without
    // effect.
    const int seconds = qEnvironmentVariableIntValue("SECRETS_TEST_PAUSE");
    if (seconds <= 0)
        return;
    QStringList clear;
    for (const QString& name : std::as_const(m_order))
        clear.append(name + QLatin1Char('=') + unmasked(m_secrets.value(name)));
    std::fprintf(stderr, "PAUSE %s pid=%lld %s\n", qPrintable(flow),
                 qlonglong(QCoreApplication::applicationPid()), qPrintable(clear.join(u' ')));
    std::fflush(stderr);
    QTest::qWait(seconds * 1000);
}

// Plants a decoy in known places, counts it, wipes it and counts again. Returns "" when both
// counts are as expected, otherwise a text saying what differed.
QString SecretsTestSupport::scannerSelfCheck()
{
    makeSecret(QStringLiteral("decoy"));
    const Secret decoy = m_secrets.value(QStringLiteral("decoy"));
    const qsizetype length = decoy.maskedUtf8.size();

    // A small heap block in UTF-16, a large (mapped) block with both encodings, and the stack.
    std::unique_ptr<char16_t[]> small(new char16_t[size_t(length)]);
    constexpr size_t kLarge = 8 << 20;
    void* large = mmap(nullptr, kLarge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (large == MAP_FAILED)
        return QStringLiteral("no large block");
    char* utf8Place = static_cast<char*>(large) + (kLarge / 2) + 3; // unaligned, mid-block
    // Starts 64 bytes before the end of the block, room for 32 units; the 18 of the decoy take 36
    // bytes. This checks that the scan reaches the end of a mapping.
    auto* utf16Place = reinterpret_cast<char16_t*>(static_cast<char*>(large) + kLarge - 64);
    // Volatile, because the compiler could otherwise drop writes to an array that is never read,
    // and the stack copy would not exist.
    [[maybe_unused]] volatile char16_t onStack[32];
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = char16_t(static_cast<unsigned char>(decoy.maskedUtf8[i]) ^ kMask);
        small[size_t(i)] = c;
        utf8Place[i] = char(c);
        utf16Place[i] = c;
        onStack[i] = c;
    }
    const QVariantList planted = counts().value(QStringLiteral("decoy")).toList();

    // Every planted copy must be wiped before the second count, or that count would find it.
    explicit_bzero(small.get(), size_t(length) * sizeof(char16_t));
    explicit_bzero(large, kLarge);
    munmap(large, kLarge);
    for (qsizetype i = 0; i < length; ++i)
        onStack[i] = 0;
    const QVariantList wiped = counts().value(QStringLiteral("decoy")).toList();
    // The decoy leaves both containers, so later calls to counts() and leftovers() do not report
    // on it.
    m_secrets.remove(QStringLiteral("decoy"));
    m_order.removeAll(QStringLiteral("decoy"));

    // One UTF-8 copy is in the mapped block; the three UTF-16 copies are in the heap block, the
    // mapped block and on the stack.
    if (planted != QVariantList{1, 3})
        return QStringLiteral("planted copies found as %1 UTF-8, %2 UTF-16 instead of 1 and 3")
            .arg(planted.value(0).toString(), planted.value(1).toString());
    if (wiped != QVariantList{0, 0})
        return QStringLiteral("wiped copies still found: %1 UTF-8, %2 UTF-16")
            .arg(wiped.value(0).toString(), wiped.value(1).toString());
    return QString();
}

void SecretsTestSupport::answerNextDialog(const QUrl& file)
{
    m_dialogAnswers.enqueue(file);
}

QUrl SecretsTestSupport::writeCsvWithSecret(const QString& name)
{
    const auto it = m_secrets.constFind(name);
    if (it == m_secrets.constEnd())
        return QUrl();
    QByteArray text("name,url,username,password,note\nImporte,https://importe.example,alice,");
    const qsizetype start = text.size();
    // The buffer is grown first and the password unmasked in place, so no separate clear string is
    // built for it.
    text.resize(start + it->maskedUtf8.size());
    for (qsizetype i = 0; i < it->maskedUtf8.size(); ++i)
        text[start + i] = char(static_cast<unsigned char>(it->maskedUtf8[i]) ^ kMask);
    text.append(",\n");
    QFile file(m_files.filePath(QStringLiteral("export.csv")));
    const bool written = file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    // Wiped whether or not the write succeeded, since the buffer holds the clear password either
    // way.
    explicit_bzero(text.data(), size_t(text.size()));
    return written ? QUrl::fromLocalFile(file.fileName()) : QUrl();
}

// Returns an empty URL when the file cannot be opened or written. A name used again replaces the
// earlier file in the temporary directory.
QUrl SecretsTestSupport::writeTextFile(const QString& fileName, const QString& text)
{
    QFile file(m_files.filePath(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return QUrl();
    return QUrl::fromLocalFile(file.fileName());
}
