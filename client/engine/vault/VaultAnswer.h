#pragma once

#include <QObject>
#include <QVariant>
#include <functional>

namespace clavora::engine {

// The answer of one awaited controller operation as an object that can be watched: what QML
// gets from an operation it calls (the script owns it), and what tests wait on. Being the
// continuation's context, it drops the answer when it is deleted first.
class VaultAnswer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool finished READ isFinished NOTIFY answered)
    // An undefined result means the operation failed without an answer.
    Q_PROPERTY(QVariant result READ result NOTIFY answered)

public:
    using QObject::QObject;

    bool isFinished() const { return m_finished; }
    QVariant result() const { return m_result; }

    // The function that records an answer of type T here.
    template <typename T> std::function<void(T)> receiver()
    {
        return [this](T value) { setResult(QVariant::fromValue(std::move(value))); };
    }

signals:
    void answered(const QVariant& result);

private:
    void setResult(QVariant result);

    bool m_finished = false;
    QVariant m_result;
};

} // namespace clavora::engine
