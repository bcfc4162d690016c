/*
 * Runs the entry list model over a small fixed list of entries and checks which rows a search
 * leaves, how ticks and the copied mark follow entry ids, and which change signals views receive.
 * Two further tests call the search index directly, for its lower-casing and for the borders
 * between its stored texts. Entries go in as a shared, constant JSON array; results are read back
 * through roles, as a view would read them, or through signal spies.
 */
#include "EntryListModel.h"
#include "EntrySearchIndex.h"
#include "TestMain.h"
#include "text/TextServices.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using clavora::engine::Json;
using clavora::ui::EntryListModel;
using clavora::ui::EntrySearchIndex;

namespace {

// Fills in all the fields of an entry, with fixed timestamps. Tests that need a field to be absent
// build their JSON by hand instead.
Json entry(const char* id, const char* site, const char* username, const char* password = "x",
           const char* notes = "")
{
    return Json{{"id", id},       {"site", site},   {"username", username}, {"password", password},
                {"notes", notes}, {"createdAt", 1}, {"updatedAt", 2}};
}

// Five entries: ASCII and non-ASCII names, a password and notes that must never be searched,
// an empty site and an entry with neither site nor user name.
std::shared_ptr<const Json> sampleEntries()
{
    Json list = Json::array();
    list.push_back(entry("a", "GitHub", "alice@example.com", "p1", "travail"));
    // The password contains "github" so that a search for that word would wrongly list this entry
    // too if passwords were searched. The leading spaces belong to the site name.
    list.push_back(entry("b", "  Banque Populaire", "bob", "secret-github"));
    list.push_back(entry("c", "", "ÉLODIE"));
    list.push_back(entry("d", "Straße", "İstanbul"));
    // Here the site and user name keys are absent, not merely empty as the site of "c" is, so the
    // model must cope with both forms.
    list.push_back(Json{{"id", "e"}, {"password", "y"}});
    return std::make_shared<const Json>(std::move(list));
}

// Reads the ids in row order, so comparing the result checks the order of the rows as well as
// which ones are shown.
QStringList rowIds(const EntryListModel& model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.data(model.index(row), EntryListModel::IdRole).toString();
    return ids;
}

} // namespace

// Every test makes its own model or index, so no state passes between them. The class is declared
// in a source file, which is why the generated moc file is included at the end.
class TestEntryListModel : public QObject {
    Q_OBJECT

private slots:
    void filter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"a", "b", "c", "d", "e"};
        QTest::newRow("empty lists everything") << "" << all;
        // The no-break space must be trimmed like the ordinary space and the tab; otherwise this
        // search would match nothing.
        QTest::newRow("spaces only list everything") << "  \t\u00a0 " << all;
        QTest::newRow("trimmed and case-blind") << "  GITHUB " << QStringList{"a"};
        QTest::newRow("inside the user name") << "example" << QStringList{"a"};
        QTest::newRow("never the password") << "secret" << QStringList{};
        QTest::newRow("never the notes") << "travail" << QStringList{};
        QTest::newRow("accented capitals") << "élodie" << QStringList{"c"};
        QTest::newRow("default mapping of dotted I") << "İSTANBUL" << QStringList{"d"};
        // "İ" lower-cases to "i" followed by a combining dot (U+0307). That dot sits between the
        // "i" and the "s", so plain "istanbul" is not found in the stored text.
        QTest::newRow("dotted I is not plain i") << "istanbul" << QStringList{};
        QTest::newRow("no match across site and user name") << "uba" << QStringList{};
        // "b" occurs in both the site and the user name of entry "b", which must still give one
        // row. "a" matches through "GitHub" and "d" through "İstanbul".
        QTest::newRow("stored order, one row per entry") << "b" << QStringList{"a", "b", "d"};
        QTest::newRow("inner spaces count") << "banque populaire" << QStringList{"b"};
    }

    void filter()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        EntryListModel model;
        // Attached before the entries are set, so that the tester also watches the signals of the
        // first fill and of the search.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(sampleEntries());
        model.setSearch(search);
        QCOMPARE(rowIds(model), expected);
        // The total counts the stored entries, whatever the search hides.
        QCOMPARE(model.total(), 5);
    }

    // The index's own lower-casing (fast for ASCII and Latin letters) gives exactly the Unicode
    // default mapping that ICU gives.
    void loweringMatchesDefaultMapping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << "GitHub Alice@Example.COM";
        QTest::newRow("french") << "ÉCOLE Société Générale ÀÇÈÙŒ";
        QTest::newRow("sharp s stays") << "Straße STRASSE";
        QTest::newRow("dotted capital I grows") << "İSTANBUL";
        // A capital sigma lower-cases to a different letter at the end of a word, so its mapping
        // depends on its neighbours; the full stop checks that punctuation also ends the word.
        QTest::newRow("final sigma") << "ΟΔΟΣ ΟΔΟΣ.";
        QTest::newRow("titlecase digraph") << "ǅemal";
        QTest::newRow("cyrillic") << "МОСКВА";
        // These characters lie beyond U+FFFF and take two UTF-16 units each; the last one is a
        // capital letter that has a lower-case form.
        QTest::newRow("astral") << "😀 Émoji 𐐀";
        QTest::newRow("mixed order") << "abc İ déf";
    }

    void loweringMatchesDefaultMapping()
    {
        QFETCH(QString, text);
        const QByteArray utf8 = text.toUtf8();
        // Text already in the string must survive, since the function appends to it.
        QString lowered = QStringLiteral("prefix");
        EntrySearchIndex::appendLowered(
            lowered, std::string_view(utf8.constData(), std::size_t(utf8.size())));
        QCOMPARE(lowered, QStringLiteral("prefix") + clavora::engine::toLowerDefault(text));
    }

    void rowsCarryNoSecret()
    {
        EntryListModel model;
        model.setEntries(sampleEntries());
        const QModelIndex first = model.index(0);
        QCOMPARE(model.data(first, EntryListModel::SiteRole).toString(), "GitHub");
        QCOMPARE(model.data(first, EntryListModel::UsernameRole).toString(), "alice@example.com");
        QCOMPARE(model.data(first, EntryListModel::InitialRole).toString(), "G");
        // Entry "c" has an empty site, and its initial is "?" rather than the first letter of its
        // user name.
        QCOMPARE(model.data(model.index(2), EntryListModel::InitialRole).toString(), "?");
        QCOMPARE(model.data(model.index(3), EntryListModel::InitialRole).toString(), "S");
        // Goes through the roles the model declares rather than a fixed list, so a role added
        // later is checked as well.
        for (int role : model.roleNames().keys()) {
            const QString value = model.data(first, role).toString();
            QVERIFY2(value != "p1" && value != "travail", "a row shows a password or notes");
        }
    }

    // Ticking every shown entry, then clearing the search: the button reads "Tout cocher"
    // again while some entry is not ticked; unticking with a search keeps hidden ticks.
    void selectionAcrossSearches()
    {
        EntryListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(sampleEntries());
        QVERIFY(!model.allFilteredSelected());

        model.toggleSelect("c");
        // This search shows "a", "b" and "d" and hides "c", which was ticked just before. Ticking
        // all that is shown therefore gives four ticks, not three.
        model.setSearch("b");
        QVERIFY(!model.allFilteredSelected());
        model.toggleSelectAllFiltered();
        QVERIFY(model.allFilteredSelected());
        QCOMPARE(model.selectedIds(), (QStringList{"a", "b", "c", "d"}));

        model.setSearch("");
        // With the search cleared, "e" is shown again and is not ticked.
        QVERIFY(!model.allFilteredSelected());
        QCOMPARE(model.selectedCount(), 4);

        model.setSearch("github");
        QVERIFY(model.allFilteredSelected());
        model.toggleSelectAllFiltered(); // "Tout désélectionner": only the shown entry
        QCOMPARE(model.selectedIds(), (QStringList{"b", "c", "d"}));
        QVERIFY(!model.data(model.index(0), EntryListModel::SelectedRole).toBool());

        // Ticked entries that the search hides are deleted by the bulk delete too.
        const Json kept = *model.removalOfSelected()(model.entries());
        // The removal is a function applied to the full entry list. "b", "c" and "d" are ticked,
        // so "a" and "e" remain, although the search shows only "a".
        QCOMPARE(kept.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(kept.dump()).count("\"id\""), 2);
        QCOMPARE(EntryListModel::textOf(kept[0], "id"), "a");
        QCOMPARE(EntryListModel::textOf(kept[1], "id"), "e");
    }

    void selectAllWithNoRowChangesNothing()
    {
        EntryListModel model;
        model.setEntries(sampleEntries());
        model.setSearch("nothing matches this");
        QCOMPARE(model.count(), 0);
        // With no row shown, "all are ticked" would hold trivially; the model must answer false
        // instead.
        QVERIFY(!model.allFilteredSelected());
        QSignalSpy changed(&model, &EntryListModel::selectionChanged);
        model.toggleSelectAllFiltered();
        QCOMPARE(model.selectedCount(), 0);
        QCOMPARE(changed.count(), 0);
    }

    void toggleSelectFlipsOneId()
    {
        EntryListModel model;
        model.setEntries(sampleEntries());
        QSignalSpy rowChanged(&model, &EntryListModel::dataChanged);
        model.toggleSelect("b");
        QVERIFY(model.isSelected("b"));
        QVERIFY(model.data(model.index(1), EntryListModel::SelectedRole).toBool());
        // A tick must announce a change once, for its own row alone, and not refresh the whole
        // list.
        QCOMPARE(rowChanged.count(), 1);
        QCOMPARE(rowChanged.first().at(0).toModelIndex().row(), 1);
        model.toggleSelect("b");
        QVERIFY(!model.isSelected("b"));
        QCOMPARE(model.selectedCount(), 0);
    }

    // A new list from the engine: the selection stays, and a deleted or added entry moves only
    // its own row, so that views keep their place.
    void newListsKeepSelectionAndPlace()
    {
        EntryListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(sampleEntries());
        model.toggleSelect("d");
        QSignalSpy reset(&model, &EntryListModel::modelReset);
        QSignalSpy removed(&model, &EntryListModel::rowsRemoved);
        QSignalSpy inserted(&model, &EntryListModel::rowsInserted);

        Json withoutB = *sampleEntries();
        withoutB.erase(withoutB.begin() + 1);
        model.setEntries(std::make_shared<const Json>(withoutB));
        QCOMPARE(rowIds(model), (QStringList{"a", "c", "d", "e"}));
        QCOMPARE(removed.count(), 1);
        // The arguments of rowsRemoved are the parent, the first row and the last row; 1 and 1
        // mean that only the row of "b" went.
        QCOMPARE(removed.first().at(1).toInt(), 1);
        QCOMPARE(removed.first().at(2).toInt(), 1);
        QCOMPARE(inserted.count(), 0);
        // "d" moved up from row 3 to row 2 and its tick went with it, since ticks belong to ids
        // and not to row numbers.
        QVERIFY(model.data(model.index(2), EntryListModel::SelectedRole).toBool());
        QVERIFY(model.allFilteredSelected() == false);

        Json edited = withoutB;
        edited[0]["site"] = "GitLab";
        edited.push_back(entry("f", "Nouveau", "zoe"));
        model.setEntries(std::make_shared<const Json>(edited));
        QCOMPARE(rowIds(model), (QStringList{"a", "c", "d", "e", "f"}));
        QCOMPARE(model.data(model.index(0), EntryListModel::SiteRole).toString(), "GitLab");
        // Only "f" counts as inserted, at row 4. The entry whose site changed keeps its id, so it
        // is updated in place and not removed and inserted again.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 4);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model.selectedIds(), QStringList{"d"});
    }

    // A search change whose trimmed, lower-cased text is the same keeps the rows as they are.
    void equivalentSearchKeepsRows()
    {
        EntryListModel model;
        model.setEntries(sampleEntries());
        model.setSearch("git");
        QSignalSpy reset(&model, &EntryListModel::modelReset);
        QSignalSpy searchChanged(&model, &EntryListModel::searchChanged);
        model.setSearch("GIT ");
        QCOMPARE(reset.count(), 0);
        // The typed text did change, so the signal is still due, and search() returns it untrimmed
        // and in its original case.
        QCOMPARE(searchChanged.count(), 1);
        QCOMPARE(model.search(), "GIT ");
        QCOMPARE(rowIds(model), QStringList{"a"});
    }

    void copiedMarkFollowsId()
    {
        EntryListModel model;
        model.setEntries(sampleEntries());
        model.setCopiedId("a");
        QVERIFY(model.data(model.index(0), EntryListModel::CopiedRole).toBool());
        // Only one entry carries the mark at a time: marking "b" must also clear it on "a".
        model.setCopiedId("b");
        QVERIFY(!model.data(model.index(0), EntryListModel::CopiedRole).toBool());
        QVERIFY(model.data(model.index(1), EntryListModel::CopiedRole).toBool());
        model.clearCopiedId();
        QCOMPARE(model.copiedId(), QString());
        for (int row = 0; row < model.rowCount(); ++row)
            QVERIFY(!model.data(model.index(row), EntryListModel::CopiedRole).toBool());
    }

    // The index holds only the lower-cased site and user name: astral characters and mixed
    // ASCII/non-ASCII entries line up with their neighbours.
    void indexBoundariesWithWideCharacters()
    {
        Json list = Json::array();
        // The emoji takes four UTF-8 bytes but two UTF-16 units, and "É" two bytes but one unit,
        // so an offset counted in the wrong unit would shift the borders of the texts after it.
        list.push_back(entry("1", "😀Émoji", "ÀB"));
        list.push_back(entry("2", "ab", "CD"));
        EntrySearchIndex index;
        index.rebuild(list);
        QCOMPARE(index.size(), std::size_t(2));
        QCOMPARE(index.filter(u"àb"), std::vector<int>{0});
        // "bc" would appear only if "ab" and "cd" ran together. The results are positions in the
        // list, so the entry with id "1" is reported as 0.
        QCOMPARE(index.filter(u"bc"), std::vector<int>{});
        QCOMPARE(index.filter(u"cd"), std::vector<int>{1});
        QCOMPARE(index.filter(u"😀é"), std::vector<int>{0});
    }
};

CLAVORA_TEST_MAIN(TestEntryListModel)

#include "tst_EntryListModel.moc"
