/*
 * Holds what is typed in one EntryForm and tells the view about each change. Single edits go
 * through setField(), which also drops the required-field prompt, while fill() and clear() swap
 * the whole form and then signal the fields together. check() judges the form as it stands and
 * raises the prompt, leaving the typed text untouched for the caller to read through form().
 */
#include "EntryEditorViewModel.h"

#include "EntryListModel.h"
#include "text/TextServices.h"
#include "vault/SecretText.h"

namespace clavora::ui {

EntryEditorViewModel::EntryEditorViewModel(QObject* parent) : QObject(parent) {}

EntryEditorViewModel::~EntryEditorViewModel()
{
    engine::wipe(m_form.password);
}

QString EntryEditorViewModel::title() const
{
    return m_editingExisting ? QStringLiteral("Modifier l’entrée")
                             : QStringLiteral("Nouveau compte");
}

// The two member pointers pair a field with its signal, so the setters share one rule: setSite()
// passes the site member and siteChanged.
void EntryEditorViewModel::setField(QString EntryForm::*field, const QString& value,
                                    void (EntryEditorViewModel::*changed)())
{
    // Typing dismisses the required-field prompt, as the platform's own does.
    setMissingField(Field::None);
    // An equal value is not signalled, which ends the round trip when the view writes back what it
    // was just told. The prompt has been dropped by then all the same.
    if (m_form.*field == value)
        return;
    m_form.*field = value;
    emit(this->*changed)();
}

void EntryEditorViewModel::setSite(const QString& site)
{
    setField(&EntryForm::site, site, &EntryEditorViewModel::siteChanged);
}

void EntryEditorViewModel::setUsername(const QString& username)
{
    setField(&EntryForm::username, username, &EntryEditorViewModel::usernameChanged);
}

void EntryEditorViewModel::setPassword(const QString& password)
{
    setField(&EntryForm::password, password, &EntryEditorViewModel::passwordChanged);
}

void EntryEditorViewModel::setNotes(const QString& notes)
{
    setField(&EntryForm::notes, notes, &EntryEditorViewModel::notesChanged);
}

void EntryEditorViewModel::togglePasswordShown()
{
    m_passwordShown = !m_passwordShown;
    emit passwordShownChanged();
}

void EntryEditorViewModel::setMissingField(Field field)
{
    if (m_missingField == field)
        return;
    m_missingField = field;
    emit missingFieldChanged();
}

// A null `entry` means a new entry: every field becomes empty and the title changes with the mode.
// The values are copied, so `entry` need not outlive the call.
void EntryEditorViewModel::fill(const engine::Json* entry)
{
    m_editingExisting = entry != nullptr;
    const auto text = [entry](const char* member) {
        return entry ? EntryListModel::textOf(*entry, member) : QString();
    };
    // Must come before the assignment below, after which the old password's text can no longer be
    // reached.
    engine::wipe(m_form.password);
    m_form = EntryForm{text("site"), text("username"), text("password"), text("notes")};
    setMissingField(Field::None);
    if (m_passwordShown) {
        m_passwordShown = false;
        emit passwordShownChanged();
    }
    // Signalled once the whole form is in place, so a handler that reads another field never sees
    // the previous entry's value.
    emit siteChanged();
    emit usernameChanged();
    emit passwordChanged();
    emit notesChanged();
    emit modeChanged();
    // Last, so that the view reacts to a form whose fields and mode are already announced.
    emit filled();
}

void EntryEditorViewModel::clear()
{
    engine::wipe(m_form.password);
    m_form = EntryForm{};
    m_editingExisting = false;
    setMissingField(Field::None);
    m_passwordShown = false;
    emit siteChanged();
    emit usernameChanged();
    emit passwordChanged();
    emit notesChanged();
    emit passwordShownChanged();
    emit modeChanged();
}

EntryEditorViewModel::Submission EntryEditorViewModel::check()
{
    // The site is tested first: with both fields empty the prompt points at the site, and at the
    // password on the next submit once the site is typed.
    if (m_form.site.isEmpty()) {
        setMissingField(Field::Site);
        return Submission::MissingField;
    }
    if (m_form.password.isEmpty()) {
        setMissingField(Field::Password);
        return Submission::MissingField;
    }
    setMissingField(Field::None);
    // A site of three spaces passes the tests above and stops here, with no prompt. Trimming
    // serves the test alone: " a " is ready and keeps its spaces.
    if (engine::trimmedView(m_form.site).isEmpty() ||
        engine::trimmedView(m_form.password).isEmpty())
        return Submission::Blank;
    return Submission::Ready;
}

} // namespace clavora::ui

#include "moc_EntryEditorViewModel.cpp"
