#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>
#include <memory>
#include <utility>

namespace clavora::engine {

// What an operation that answers later runs with its outcome: a function tied to a context
// object. It runs on the context's thread, and not at all once the context is gone, so that a
// caller destroyed before the answer is simply not answered. A null context waits for nothing.
template <typename T> class Continuation {
public:
    Continuation() = default;
    Continuation(QObject* context, std::function<void(T)> then)
        : m_context(context), m_then(std::move(then))
    {}

    // Runs the function with `value`: at once when called on the context's thread, else queued
    // to that thread (and dropped there if the context dies first).
    void operator()(T value) const
    {
        QObject* context = m_context.data();
        if (!context || !m_then)
            return;
        if (context->thread() == QThread::currentThread()) {
            m_then(std::move(value));
            return;
        }
        auto shared = std::make_shared<T>(std::move(value));
        QMetaObject::invokeMethod(
            context, [then = m_then, shared] { then(std::move(*shared)); }, Qt::QueuedConnection);
    }

private:
    QPointer<QObject> m_context;
    std::function<void(T)> m_then;
};

} // namespace clavora::engine
