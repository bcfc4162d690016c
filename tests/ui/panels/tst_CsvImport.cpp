/*
 * Follows a CSV import through its stages: choosing the delimiter, splitting rows, matching header
 * names to roles, deriving the site name, building entries and wording the messages. Most stages
 * are tables of input and expected result. The text route and the UTF-8 byte route are held to the
 * same results throughout, and a stamp with fixed time, date and counted ids makes whole entries
 * comparable.
 */
#include "CsvImport.h"
#include "CsvParser.h"
#include "TestMain.h"
#include "text/Utf8.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace clavora::ui;
using clavora::engine::decodeUtf8KeepBom;
using clavora::engine::Json;
using clavora::engine::jsonString;

using Rows = QList<QStringList>;
// Lets the data tables carry Rows as a column type; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Rows)

namespace {

// The import time that mapping() expects back unchanged in createdAt and updatedAt.
constexpr qint64 kNow = 1734243540000;

// The counter is shared by copies of the id function, so numbering goes on whichever copy is
// called. Each call of fixedStamp starts again at id-1, which lets two separate imports of the
// same text give equal entries.
CsvImportStamp fixedStamp()
{
    auto counter = std::make_shared<int>(0);
    return CsvImportStamp{kNow, QStringLiteral("15/12/2024"),
                          [counter] { return QStringLiteral("id-%1").arg(++*counter); }};
}

// Collects one member of each entry in order. A missing member raises an exception instead of
// passing for an empty text.
QStringList texts(const Json& entries, const char* member)
{
    QStringList out;
    for (const Json& entry : entries)
        out.append(jsonString(entry.at(member)));
    return out;
}

// Gathers what the byte parser hands out one row at a time; answering true asks for the next row.
Rows rowsOfBytes(const QByteArray& utf8)
{
    Rows rows;
    forEachCsvRow(QByteArrayView(utf8), [&rows](const QStringList& row) {
        rows.append(row);
        return true;
    });
    return rows;
}

} // namespace

class TestCsvImport : public QObject {
    Q_OBJECT

private slots:
    void delimiter_data()
    {
        // The most frequent candidate in the first line wins, and ties go to comma, then
        // semicolon, then tab.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("expected");
        QTest::newRow("commas") << QStringLiteral("a,b;c\n") << QChar(u',');
        QTest::newRow("more semicolons") << QStringLiteral("a;b;c,d\n1,2,3,4") << QChar(u';');
        // One of each: the comma wins although the semicolon comes first in the text.
        QTest::newRow("comma wins a tie with semicolon") << QStringLiteral("a;b,c") << QChar(u',');
        QTest::newRow("semicolon wins a tie with tab") << QStringLiteral("a;b\tc") << QChar(u';');
        QTest::newRow("tabs") << QStringLiteral("a\tb\tc,d") << QChar(u'\t');
        // Two semicolons inside the quotes outnumber the one comma outside, because counting
        // ignores quoting.
        QTest::newRow("quoted ones count too") << QStringLiteral("\"a;b;c\",d") << QChar(u';');
        // Nothing to count gives zero for all three, and the tie falls to the comma.
        QTest::newRow("empty first line") << QStringLiteral("\na;b;c") << QChar(u',');
        QTest::newRow("only the first line") << QStringLiteral("a,b\r\nc;d;e;f") << QChar(u',');
        // The first line runs on to the LF, so one comma stands against two semicolons. The row
        // parser differs here: for it a lone CR does end a row.
        QTest::newRow("lone CR does not end the first line")
            << QStringLiteral("a,b\rc;d;e\n") << QChar(u';');
        QTest::newRow("BOM ignored") << QStringLiteral("\ufeffa;b") << QChar(u';');
    }

    void delimiter()
    {
        QFETCH(QString, text);
        QFETCH(QChar, expected);
        QCOMPARE(csvDelimiter(text), expected);
    }

    void parse_data()
    {
        // The delimiter is not given but found from the text, so the first line of each sample
        // also decides how the rest is split.
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("expected");
        QTest::newRow("LF") << QStringLiteral("a,b\nc,d") << Rows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("CRLF and final line end")
            << QStringLiteral("a,b\r\nc,d\r\n") << Rows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("lone CR") << QStringLiteral("a,b\rc,d") << Rows{{"a", "b"}, {"c", "d"}};
        // A row is dropped when all its fields are blank after trimming: a single space, three
        // empty fields, or a tab and an empty one. The empty first line leaves the comma as
        // delimiter, so the tab counts as blank content.
        QTest::newRow("blank lines anywhere")
            << QStringLiteral("\n \r\n,,\na,b\n\n\t,\nc,d\n\n") << Rows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("BOM") << QStringLiteral("\ufeffname,x") << Rows{{"name", "x"}};
        // Between quotes the comma and the line break are plain text, and a doubled quote stands
        // for one quote.
        QTest::newRow("quoted delimiter, line break and doubled quote")
            << QStringLiteral("\"a,b\nc\"\"d\",e\nf") << Rows{{"a,b\nc\"d", "e"}, {"f"}};
        // Quotes need not surround the whole field: ab, then c,d from the quoted stretch, then e
        // join into "abc,de".
        QTest::newRow("quote in mid-field opens a quoted stretch")
            << QStringLiteral("ab\"c,d\"e,f") << Rows{{"abc,de", "f"}};
        QTest::newRow("empty quoted field") << QStringLiteral("\"\",x") << Rows{{"", "x"}};
        // With no closing quote, later delimiters and even the final line end belong to the field.
        QTest::newRow("quote never closed takes the rest")
            << QStringLiteral("a,\"b,c\nd,e\n") << Rows{{"a", "b,c\nd,e\n"}};
        QTest::newRow("fields are not trimmed")
            << QStringLiteral(" a , b ") << Rows{{" a ", " b "}};
        // Only rows blank throughout are dropped; here "x" keeps the row, and the empty fields
        // hold the column positions.
        QTest::newRow("empty fields kept in a kept row")
            << QStringLiteral(",x,") << Rows{{"", "x", ""}};
        // The first line settles on the semicolon for the whole file, so the decimal comma in
        // "1,5" does not split the field.
        QTest::newRow("semicolon file keeps commas in fields")
            << QStringLiteral("a;b\n1,5;2") << Rows{{"a", "b"}, {"1,5", "2"}};
        QTest::newRow("empty text") << QString() << Rows{};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(Rows, expected);
        QCOMPARE(parseCsv(text), expected);
        // The import parses the file's UTF-8 bytes without decoding them whole first.
        QCOMPARE(rowsOfBytes(text.toUtf8()), expected);
    }

    // Fields are decoded one by one; that must give what decoding the whole text would, also
    // where the bytes are not UTF-8 and where they sit at a field's edge.
    void parseBytes_data()
    {
        // There is no expected column: parseBytes() works out the reference by decoding the whole
        // input before parsing it.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("malformed bytes in fields")
            << QByteArray("a\xC3,b\xFF\xFE\n\xE2\x82,\"x\xF0\x9F\"\n");
        // The split bytes must not meet again. C3 and A9 stand on either side of a quote; a parser
        // that dropped the quote and decoded the joined field would read them as "é", while
        // decoding first gives two replacement characters.
        QTest::newRow("sequence cut by a delimiter and a quote")
            << QByteArray("\xE2\x82\xAC\xE2,\x82\xAC\"\xC3\"\xA9");
        // The literal is broken in two because "a" would otherwise be read as another hex digit of
        // the escape before it.
        QTest::newRow("byte-order mark, then another") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                     "a;b");
        // U+00A0 and U+3000 count as white space once decoded, so the byte parser must recognise
        // their UTF-8 forms as blank too.
        QTest::newRow("row of non-breaking spaces dropped")
            << QByteArray("a,b\n\xC2\xA0,\xE3\x80\x80\nc,d");
        // The length is given because the constructor would otherwise stop at the first NUL. Seven
        // also takes in the literal's closing NUL, so one more byte follows the line end.
        QTest::newRow("NUL and a lone continuation byte") << QByteArray("a\0b,\x80\n", 7);
    }

    void parseBytes()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(rowsOfBytes(bytes), parseCsv(decodeUtf8KeepBom(bytes)));
    }

    void columns_data()
    {
        QTest::addColumn<QStringList>("header");
        // Each number is a column index from 0, and -1 means that the header has no column for
        // that role.
        QTest::addColumn<QList<qsizetype>>("expected"); // name, url, user, password, notes
        QTest::newRow("export layout") << QStringList{"name", "url", "username", "password", "note"}
                                       << QList<qsizetype>{0, 1, 2, 3, 4};
        QTest::newRow("French headers")
            << QStringList{"Titre", "Site", "Nom d'utilisateur", "Mot de passe", "Commentaires"}
            << QList<qsizetype>{0, 1, 2, 3, 4};
        // Both names mean the user column, and the leftmost wins; with the next row this shows
        // that position decides, not the name.
        QTest::newRow("email before username")
            << QStringList{"E-mail", "Username", "Password"} << QList<qsizetype>{-1, -1, 0, 2, -1};
        QTest::newRow("username before email")
            << QStringList{"username", "email", "password"} << QList<qsizetype>{-1, -1, 0, 2, -1};
        // The leftmost rule holds for each role on its own: URL at 0 beats origin at 1, and
        // Password at 2 beats PASSWORD at 3.
        QTest::newRow("leftmost of repeated role")
            << QStringList{"URL", "origin", "Password", "PASSWORD"}
            << QList<qsizetype>{-1, 0, -1, 2, -1};
        QTest::newRow("unknown columns")
            << QStringList{"foo", "mdp"} << QList<qsizetype>{-1, -1, -1, -1, -1};

        // The header rows that six password managers write in their CSV exports.
        QTest::newRow("Google") << QStringList{"name", "url", "username", "password", "note"}
                                << QList<qsizetype>{0, 1, 2, 3, 4};
        // Names match as a whole: "formActionOrigin" is not taken for a URL column although
        // "origin" alone is one.
        QTest::newRow("Firefox")
            << QStringList{"url",         "username",         "password",
                           "httpRealm",   "formActionOrigin", "guid",
                           "timeCreated", "timeLastUsed",     "timePasswordChanged"}
            << QList<qsizetype>{-1, 0, 1, 2, -1};
        QTest::newRow("KeePassXC")
            << QStringList{"Group", "Title", "Username", "Password",      "URL",
                           "Notes", "TOTP",  "Icon",     "Last Modified", "Created"}
            << QList<qsizetype>{1, 4, 2, 3, 5};
        QTest::newRow("1Password")
            << QStringList{"Title",    "Url",      "Username", "Password", "OTPAuth",
                           "Favorite", "Archived", "Tags",     "Notes"}
            << QList<qsizetype>{0, 1, 2, 3, 8};
        // The email column at 3 stands left of username at 4, so it supplies the user name.
        QTest::newRow("Proton Pass")
            << QStringList{"type", "name", "url",        "email",      "username", "password",
                           "note", "totp", "createTime", "modifyTime", "vault"}
            << QList<qsizetype>{1, 2, 3, 5, 6};
        QTest::newRow("Bitwarden")
            << QStringList{"folder",         "favorite",       "type",      "name",
                           "notes",          "fields",         "reprompt",  "login_uri",
                           "login_username", "login_password", "login_totp"}
            << QList<qsizetype>{3, 7, 8, 9, 4};
        // Bitwarden's names come after the others: a file with both keeps the usual columns.
        QTest::newRow("usual names win over login_ ones")
            << QStringList{"login_uri", "login_username", "login_password",
                           "url",       "username",       "password"}
            << QList<qsizetype>{-1, 3, 4, 5, -1};
    }

    void columns()
    {
        QFETCH(QStringList, header);
        QFETCH(QList<qsizetype>, expected);
        const CsvColumns c = findCsvColumns(header);
        // The extra parentheses keep the macro from taking the commas in the braces as argument
        // separators.
        QCOMPARE((QList<qsizetype>{c.name, c.url, c.user, c.password, c.notes}), expected);
    }

    void site_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name wins") << "Ma banque"
                                   << "https://www.bank.fr/"
                                   << "Ma banque";
        QTest::newRow("one www. removed") << ""
                                          << "https://www.www.example.com/a"
                                          << "www.example.com";
        QTest::newRow("host lower-cased, port dropped") << ""
                                                        << "HTTPS://WWW.Example.COM:8443/x"
                                                        << "example.com";
        QTest::newRow("IDN in ASCII form") << ""
                                           << "https://www.bücher.de/"
                                           << "xn--bcher-kva.de";
        // The host is written in its shortest form, with brackets and without the port: the
        // explicit 0 disappears into the "::".
        QTest::newRow("IPv6") << ""
                              << "http://[2001:db8::0:1]:8080/"
                              << "[2001:db8::1]";
        // 0x7f is 127, and the last part fills the remaining three bytes, so 1 becomes 0.0.1.
        QTest::newRow("IPv4 short form") << ""
                                         << "http://0x7f.1/"
                                         << "127.0.0.1";
        QTest::newRow("bare domain unchanged") << ""
                                               << "www.example.com"
                                               << "www.example.com";
        QTest::newRow("plain name in the URL column") << ""
                                                      << "Banque Populaire"
                                                      << "Banque Populaire";
        // A space is not allowed in a host, so parsing fails and the written text is kept. The
        // next two rows differ: they parse, but have no host, and get the fallback name.
        QTest::newRow("unparsable host kept as written") << ""
                                                         << "https://exa mple.com/"
                                                         << "https://exa mple.com/";
        QTest::newRow("empty host") << ""
                                    << "mailto:someone@example.com"
                                    << "Site inconnu";
        QTest::newRow("file URL without host") << ""
                                               << "file:///C:/x"
                                               << "Site inconnu";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "Site inconnu";
        // Hosts are lower-cased only for schemes such as http and https. The part before the "@"
        // is user information and does not belong to the host.
        QTest::newRow("opaque host keeps its case") << ""
                                                    << "android://H@com.Example.app/"
                                                    << "com.Example.app";
    }

    void site()
    {
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(csvSite(name, url), expected);
    }

    void mapping()
    {
        // Four of the six data rows survive. Beta's password is only spaces and Delta ends before
        // the password column, so both are dropped. Short also ends early, but after its password,
        // so it stays and gets the default note.
        const QString text =
            QStringLiteral("\r\n\r\nName,URL,E-mail,Username,Mot de passe,Notes\r\n"
                           "Alpha,https://www.alpha.fr,a@x.fr,alpha,  s3cret  ,  ma note \r\n"
                           "Beta,,b@x.fr,beta,   ,\r\n"
                           ",https://beta.example/,,,pw2\r\n"
                           "Gamma,,,,\"p,w\"\"3\"\r\n"
                           "Delta,https://d.example/,d@x.fr\r\n"
                           "Short,,c@x.fr,,pw4");
        const Json entries = importCsvText(text, fixedStamp());
        QCOMPARE(entries.size(), std::size_t(4));
        // The second entry has no name, so its site comes from the URL.
        QCOMPARE(texts(entries, "site"), (QStringList{"Alpha", "beta.example", "Gamma", "Short"}));
        // E-mail is left of Username, so it is the user column.
        QCOMPARE(texts(entries, "username"), (QStringList{"a@x.fr", "", "", "c@x.fr"}));
        // Passwords are trimmed here, although the parser itself leaves fields as they are.
        QCOMPARE(texts(entries, "password"), (QStringList{"s3cret", "pw2", "p,w\"3", "pw4"}));
        QCOMPARE(texts(entries, "notes"), (QStringList{"ma note", "Importé de Google le 15/12/2024",
                                                       "Importé de Google le 15/12/2024",
                                                       "Importé de Google le 15/12/2024"}));
        // The numbers have no gap: the two dropped rows use up no id.
        QCOMPARE(texts(entries, "id"), (QStringList{"id-1", "id-2", "id-3", "id-4"}));

        const Json& first = entries.front();
        QStringList members;
        for (auto it = first.begin(); it != first.end(); ++it)
            members.append(QString::fromStdString(it.key()));
        // The order of the members is checked as well as their names, so entries must keep the
        // order of insertion.
        QCOMPARE(members, (QStringList{"id", "site", "username", "password", "notes", "createdAt",
                                       "updatedAt"}));
        QCOMPARE(first.at("createdAt").get<qint64>(), kNow);
        QCOMPARE(first.at("updatedAt").get<qint64>(), kNow);

        // The file's bytes, mapped to compact entries until the confirmation, give the same.
        CsvEntries compact = importCsvUtf8(text.toUtf8(), fixedStamp());
        QCOMPARE(compact.size(), qsizetype(4));
        // The second import gets a fresh stamp; with the first one its ids would go on from id-5
        // and the entries would differ. Taking the entries also empties the container.
        QVERIFY(compact.takeJson() == entries);
        QVERIFY(compact.isEmpty());
    }

    // Compact entries fill blocks of about a megabyte; one larger than a block gets its own.
    // Order and content survive the block edges.
    void compactEntriesAcrossBlocks()
    {
        CsvEntries compact;
        Json expected = Json::array();
        for (int i = 0; i < 40000; ++i) {
            // The large password is 3 << 20, or 3145728, bytes, well over one block. Placed at
            // index 20000, it has small entries on both sides, so the change to its own block and
            // back is covered.
            Json entry = {{"i", i}, {"password", i == 20000 ? std::string(3 << 20, 'p') : "pw"}};
            // Has to come before the next line, which moves the entry away.
            compact.append(clavora::engine::toCompactJson(entry));
            expected.push_back(std::move(entry));
        }
        QCOMPARE(compact.size(), qsizetype(40000));
        QVERIFY(compact.takeJson() == expected);
    }

    void noEntries_data()
    {
        // Each text ends without entries at a different point: no header, no data rows, no
        // password column, or passwords that are blank after trimming.
        QTest::addColumn<QString>("text");
        QTest::newRow("empty file") << QString();
        QTest::newRow("header only") << QStringLiteral("name,url,username,password\n");
        QTest::newRow("no password column") << QStringLiteral("name,url,username\na,b,c\n");
        QTest::newRow("only blank passwords") << QStringLiteral("url,password\nx, \ny,\n");
    }

    void noEntries()
    {
        QFETCH(QString, text);
        QVERIFY(importCsvText(text, fixedStamp()).empty());
    }

    // Rows are handed on one by one as they end, never gathered; a handler that answers false
    // ends the parse there, as the mapper does after a header without a password column.
    void rowsHandedOnOneByOne()
    {
        QList<QStringList> seen;
        // The handler answers false at the third row, so "f" is never reached. The blank line is
        // not handed on and does not count, and the quoted line break stays within one row.
        forEachCsvRow(u"a,b\n\nc\n\"d\ne\"\nf\n", [&](const QStringList& row) {
            seen.append(row);
            return seen.size() < 3;
        });
        QCOMPARE(seen, (QList<QStringList>{{"a", "b"}, {"c"}, {"d\ne"}}));

        const CsvImportStamp stamp = fixedStamp();
        CsvRowMapper withoutPassword(stamp);
        // The first row added is the header. The answer says whether to go on, and without a
        // password column no later row could give an entry.
        QVERIFY(!withoutPassword.add({"url", "username"}));
        CsvRowMapper withPassword(stamp);
        QVERIFY(withPassword.add({"url", "Mot de passe"}));
        QVERIFY(withPassword.add({"a.fr", "1"}));
        // The header itself gives no entry, so two calls of add leave one.
        QCOMPARE(withPassword.takeEntries().size(), std::size_t(1));
    }

    void productionStamp()
    {
        // Real ids are fresh v4 UUIDs; the default note carries today's date.
        const Json entries =
            importCsvText(QStringLiteral("url,password\na.fr,1\nb.fr,2\n"), makeCsvImportStamp());
        QCOMPARE(entries.size(), std::size_t(2));
        // The third group must start with 4, the version, and the fourth with 8, 9, a or b, the
        // variant.
        const QRegularExpression uuid(QStringLiteral(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        const QStringList ids = texts(entries, "id");
        QVERIFY(uuid.match(ids[0]).hasMatch());
        QVERIFY(uuid.match(ids[1]).hasMatch());
        QVERIFY(ids[0] != ids[1]);
        const QString note = jsonString(entries.front().at("notes"));
        // Only the year is looked for, so the check does not depend on how day and month are
        // written.
        QVERIFY2(note.startsWith(u"Importé de Google le ") &&
                     note.contains(QString::number(QDate::currentDate().year())),
                 qPrintable(note));
    }

    void messages()
    {
        // The count appears without a thousands separator, "1234" and not "1 234".
        QCOMPARE(csvConfirmationMessage(1234),
                 QStringLiteral("Voulez-vous importer 1234 mots de passe depuis Google ?"));
        QCOMPARE(
            csvImportedMessage(3),
            QStringLiteral("3 mots de passe Google ont été importés et enregistrés avec succès."));
        QCOMPARE(csvNoEntriesMessage(),
                 QStringLiteral("Aucun mot de passe valide trouvé dans ce fichier CSV Google. "
                                "Vérifiez que le fichier contient au moins les colonnes url/nom, "
                                "username/email et password."));
        // Only the opening is fixed; the wording after it can change without touching this test.
        QVERIFY(csvSaveFailedMessage().startsWith(
            QStringLiteral("V10 - L'import a été lu, mais l'enregistrement a échoué.")));
    }
};

CLAVORA_TEST_MAIN(TestCsvImport)
#include "tst_CsvImport.moc"
