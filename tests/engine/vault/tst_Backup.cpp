/*
 * Tests the backup text that exportBackup builds from a store and importBackup writes back into
 * one. The export tests compare the text character by character; the import rules feed in
 * hand-written JSON and look at which keys exist afterwards; the last two tests send an export
 * into the stores of a second fixture. Most tests work on a store view opened beside the idle
 * controller and write items directly, so the values can be plain marks such as "D" that no key
 * would open. Only the round trip creates a vault through the controller.
 */
#include "TestMain.h"
#include "VaultFixture.h"
#include "storage/StorageKeys.h"
#include "vault/Backup.h"

using namespace clavora::engine;

namespace {
// Builds the whole expected text around four ready-made JSON values, so the order of the sections,
// the two-space indent and the absence of a final line break are all part of the check. The values
// are pasted in unchanged: a caller indents nested lines itself and passes "null" for a missing
// section.
QString expectedLayout(const QString& vault, const QString& recovery, const QString& master,
                       const QString& pin)
{
    return QStringLiteral("{\n  \"format\": \"ClavoraBackup\",\n  \"exportedAt\": "
                          "\"2026-03-04T05:06:07.089Z\",\n") +
           QStringLiteral("  \"vault\": ") + vault + QStringLiteral(",\n  \"recovery\": ") +
           recovery + QStringLiteral(",\n  \"masterSecret\": ") + master +
           QStringLiteral(",\n  \"securityPin\": ") + pin + QStringLiteral("\n}");
}
// Has to agree with the exportedAt text in expectedLayout: 89 milliseconds must appear as .089,
// and Qt::UTC gives the closing Z whatever the local time zone is.
const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void exportOfEmptyStores()
    {
        VaultFixture f;
        auto text = exportBackup(*f.store(), kNow);
        QVERIFY(text);
        // With nothing stored three sections are null, while securityPin stays an object with two
        // null fields.
        QCOMPARE(text.value(), expectedLayout("null", "null", "null",
                                              "{\n    \"salt\": null,\n    \"hash\": null\n  }"));
    }

    void exportIsByteExact()
    {
        VaultFixture f;
        auto store = f.store();
        // The PIN salt is written without its hash, so the expected securityPin holds "ps" beside
        // a null hash: the export shows a half-present PIN as it is.
        QVERIFY(store->writeItems({{keys::vaultSalt, "S"},
                                   {keys::vaultIv, "I"},
                                   {keys::vaultData, "D"},
                                   {keys::recoveryData, "rd"},
                                   {keys::recoverySalt, "rs"},
                                   {keys::recoveryIv, "ri"},
                                   // The question text holds an escaped quotation mark.
                                   {keys::recoveryQuestions, "[\"Où ?\",\"a\\\"b\"]"},
                                   {keys::masterSecret, "m"},
                                   {keys::masterSecretIv, "mi"},
                                   {keys::pinSalt, "ps"}}));
        auto text = exportBackup(*store, kNow);
        QVERIFY(text);
        QCOMPARE(
            text.value(),
            expectedLayout(
                "{\n    \"encryptedData\": \"D\",\n    \"salt\": \"S\",\n    \"iv\": \"I\"\n  }",
                "{\n    \"encryptedData\": \"rd\",\n    \"salt\": \"rs\",\n    \"iv\": \"ri\",\n"
                "    \"questions\": [\n      \"Où ?\",\n      \"a\\\"b\"\n    ]\n  }",
                "{\n    \"encryptedPassword\": \"m\",\n    \"iv\": \"mi\"\n  }",
                "{\n    \"salt\": \"ps\",\n    \"hash\": null\n  }"));
        QCOMPARE(backupFileName(kNow), QStringLiteral("clavora-backup-2026-03-04.json"));
    }

    void importRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // The keys that must exist after the import; the other vault keys must be absent. Refused
        // rows have an empty list, so a refusal must come before anything is written.
        QTest::addColumn<QStringList>("writtenKeys");
        const QString vault = R"("vault":{"encryptedData":"D","salt":"S","iv":"I"})";
        const QStringList vaultKeys{keys::vaultSalt, keys::vaultIv, keys::vaultData};
        QTest::newRow("not JSON") << "{" << false << QStringList();
        QTest::newRow("a list") << "[]" << false << QStringList();
        QTest::newRow("no vault") << R"({"format":"ClavoraBackup"})" << false << QStringList();
        // In the vault section an empty text counts as missing, and the whole import is refused.
        QTest::newRow("empty vault iv")
            << R"({"vault":{"encryptedData":"D","salt":"S","iv":""}})" << false << QStringList();
        QTest::newRow("number in vault")
            << R"({"vault":{"encryptedData":"D","salt":"S","iv":5}})" << false << QStringList();
        // The vault section is complete here, yet a value of the wrong type in an optional section
        // refuses everything, the vault included.
        QTest::newRow("object in masterSecret")
            << "{" + vault + R"(,"masterSecret":{"encryptedPassword":{},"iv":"x"}})" << false
            << QStringList();
        QTest::newRow("questions not a list")
            << "{" + vault +
                   R"(,"recovery":{"encryptedData":"a","salt":"b","iv":"c","questions":"q"}})"
            << false << QStringList();
        // A foreign format name is accepted as long as the vault section is complete, whereas the
        // right name without a vault was refused above.
        QTest::newRow("any format, vault only")
            << "{\"format\":\"Autre\"," + vault + "}" << true << vaultKeys;
        // The questions may be missing, but their key is written all the same, so that a recovery
        // record is stored with all four of its items.
        QTest::newRow("recovery without questions")
            << "{" + vault + R"(,"recovery":{"encryptedData":"a","salt":"b","iv":"c"}})" << true
            << vaultKeys + QStringList{keys::recoveryData, keys::recoverySalt, keys::recoveryIv,
                                       keys::recoveryQuestions};
        // An empty or null field in an optional section drops that section alone. The hash "h" is
        // therefore not stored either, since its salt is null.
        QTest::newRow("incomplete sections are skipped")
            << "{" + vault +
                   R"(,"recovery":{"encryptedData":"a","salt":"","iv":"c"},)"
                   R"("masterSecret":null,"securityPin":{"salt":null,"hash":"h"}})"
            << true << vaultKeys;
        QTest::newRow("every section")
            << "{" + vault +
                   R"(,"recovery":{"encryptedData":"a","salt":"b","iv":"c","questions":["q"]},)"
                   R"("masterSecret":{"encryptedPassword":"m","iv":"i"},"securityPin":{"salt":"s","hash":"h"}})"
            << true << allVaultKeys();
    }
    void importRules()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QStringList, writtenKeys);
        VaultFixture f;
        auto store = f.store();
        QCOMPARE(importBackup(*store, text), accepted);
        // Goes through every vault key rather than just the expected ones, so that an unwanted
        // write fails too. This relies on a new fixture holding none of these keys.
        for (const QString& key : allVaultKeys()) {
            auto value = store->readItem(key);
            QVERIFY(value);
            QCOMPARE(value.value().has_value(), writtenKeys.contains(key));
        }
        if (writtenKeys.contains(keys::recoveryQuestions)) {
            const QString questions = *store->readItem(keys::recoveryQuestions).value();
            // The listed questions as compact JSON; a missing list is stored as an empty one.
            const bool listed = text.contains(QStringLiteral(R"("questions":["q"])"));
            QCOMPARE(questions, listed ? QStringLiteral(R"(["q"])") : QStringLiteral("[]"));
        }
    }

    // Stored questions may be any JSON text; the export carries the texts the program reads
    // from them, so that the program's own import takes every backup it made.
    void exportIsAcceptedByImport_data()
    {
        QTest::addColumn<QString>("storedQuestions");
        QTest::addColumn<QString>("importedQuestions");
        QTest::newRow("list of texts") << R"(["Où ?","b"])"
                                       << R"(["Où ?","b"])";
        QTest::newRow("object") << R"({"q":"a"})"
                                << "[]";
        QTest::newRow("text") << R"("q")"
                              << "[]";
        QTest::newRow("number") << "5"
                                << "[]";
        QTest::newRow("null") << "null"
                              << "[]";
        // Of the four values only the text "q" survives; the number, the null and the inner list
        // are dropped, not converted to text.
        QTest::newRow("list with other values") << R"([1,"q",null,["r"]])"
                                                << R"(["q"])";
    }
    void exportIsAcceptedByImport()
    {
        QFETCH(QString, storedQuestions);
        QFETCH(QString, importedQuestions);
        VaultFixture f;
        auto store = f.store();
        QVERIFY(store->writeItems({{keys::vaultSalt, "S"},
                                   {keys::vaultIv, "I"},
                                   {keys::vaultData, "D"},
                                   {keys::recoveryData, "rd"},
                                   {keys::recoverySalt, "rs"},
                                   {keys::recoveryIv, "ri"},
                                   {keys::recoveryQuestions, storedQuestions}}));
        const QString exported = exportBackup(*store, kNow).value();

        // A second fixture gives the import stores of its own, so nothing found there can be left
        // over from the exporting side.
        VaultFixture other;
        auto otherStore = other.store();
        QVERIFY(importBackup(*otherStore, exported));
        QCOMPARE(*otherStore->readItem(keys::recoveryData).value(), QStringLiteral("rd"));
        QCOMPARE(*otherStore->readItem(keys::recoveryQuestions).value(), importedQuestions);
    }

    void exportThenImportRoundTrips()
    {
        VaultFixture f;
        // The loop below dereferences every item, so it relies on vault creation storing a value
        // under each key of allVaultKeys.
        QVERIFY(f.createVault());
        QVERIFY(f.waitIdle());
        auto store = f.store();
        const QString exported = exportBackup(*store, kNow).value();
        QMap<QString, QString> before;
        for (const QString& key : allVaultKeys())
            before.insert(key, *store->readItem(key).value());

        VaultFixture other;
        auto otherStore = other.store();
        QVERIFY(importBackup(*otherStore, exported));
        for (const QString& key : allVaultKeys())
            QCOMPARE(*otherStore->readItem(key).value(), before.value(key));
        // Both exports use kNow; with the current time, exportedAt alone would make the texts
        // differ.
        QCOMPARE(exportBackup(*otherStore, kNow).value(), exported);
    }
};

CLAVORA_TEST_MAIN(TestBackup)
#include "tst_Backup.moc"
