#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace clavora::ui {

// The face for every password, code and generated password: always one whose characters all
// take the same width, whatever fonts the system has.
class MonospaceFont : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    using QObject::QObject;

    // The first of preferredFamilies() that the system has in fixed pitch; else the system's
    // own fixed font.
    static QString family();

    // DejaVu Sans Mono (Linux), Consolas and Courier New (Windows), Menlo (macOS), then the
    // system's fixed font.
    static QStringList preferredFamilies();

    // The first of `families` installed under that very name and fixed-pitch, or an empty text.
    static QString firstFixedPitch(const QStringList& families);
};

} // namespace clavora::ui
