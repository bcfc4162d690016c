#pragma once

#include "EntryRecord.h"
#include "text/Json.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace clavora::ui {

// The entry editor's form: the four fields, the show/hide flag and the required-field prompt.
// The workspace decides when it is filled (each time the editor view is shown) and what a save
// does with the record.
class EntryEditorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The workspace owns its entry editor.")
    Q_PROPERTY(QString site READ site WRITE setSite NOTIFY siteChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(bool passwordShown READ passwordShown NOTIFY passwordShownChanged)
    Q_PROPERTY(bool editingExisting READ editingExisting NOTIFY modeChanged)
    Q_PROPERTY(QString title READ title NOTIFY modeChanged)
    Q_PROPERTY(Field missingField READ missingField NOTIFY missingFieldChanged)

public:
    enum class Field { None, Site, Password };
    Q_ENUM(Field)

    // What a submission led to.
    enum class Submission { Ready, MissingField, Blank };

    explicit EntryEditorViewModel(QObject* parent = nullptr);
    ~EntryEditorViewModel() override;

    QString site() const { return m_form.site; }
    QString username() const { return m_form.username; }
    QString password() const { return m_form.password; }
    QString notes() const { return m_form.notes; }
    void setSite(const QString& site);
    void setUsername(const QString& username);
    void setPassword(const QString& password);
    void setNotes(const QString& notes);

    bool passwordShown() const { return m_passwordShown; }
    Q_INVOKABLE void togglePasswordShown();

    bool editingExisting() const { return m_editingExisting; }
    // "Modifier l’entrée" for an existing entry, "Nouveau compte" for a new one.
    QString title() const;
    Field missingField() const { return m_missingField; }

    // Fills the fields from `entry` (empty for a new entry, or for a member the entry lacks) and
    // masks the password.
    void fill(const engine::Json* entry);
    // Empties the fields, wiping what was typed.
    void clear();

    // The checks of a submission: an empty site or password (no character at all) raises the
    // prompt on the first such field; a site or password of white space only is refused
    // silently.
    Submission check();
    const EntryForm& form() const { return m_form; }

signals:
    void siteChanged();
    void usernameChanged();
    void passwordChanged();
    void notesChanged();
    void passwordShownChanged();
    void missingFieldChanged();
    void modeChanged();
    // The form was filled afresh; the view puts the keyboard in the site field.
    void filled();

private:
    void setMissingField(Field field);
    void setField(QString EntryForm::*field, const QString& value,
                  void (EntryEditorViewModel::*changed)());

    EntryForm m_form;
    bool m_passwordShown = false;
    bool m_editingExisting = false;
    Field m_missingField = Field::None;
};

} // namespace clavora::ui
