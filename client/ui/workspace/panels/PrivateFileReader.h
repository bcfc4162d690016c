#pragma once

#include "PrivateFileRecord.h"

#include <QObject>
#include <QString>
#include <functional>

namespace clavora::ui {

// Reads chosen private files off the GUI thread: the file is read and its data URL built on a
// worker, and the outcome comes back on the reader's own thread, so the window stays responsive
// while a file of up to 1 MiB is encoded.
class PrivateFileReader : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(PrivateFileReadResult)>;

    explicit PrivateFileReader(QObject* parent = nullptr);

    // `done` runs later from the event loop of the reader's thread, and never once the reader
    // is gone. Reads may overlap; each answers its own `done`.
    void read(const QString& path, Done done);
};

} // namespace clavora::ui
