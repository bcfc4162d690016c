#pragma once

#include <QString>
#include <utility>
#include <variant>

namespace clavora::engine {

// The cause of a failed engine step; it goes to the diagnostic log, never to the user.
struct Error {
    QString message;
};

// The outcome of an operation that can fail: a value or an Error. The screens pick their own
// French text from the outcome; causes are only logged.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<T>(m_state); }
    T& value() & { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    const Error& error() const { return std::get<Error>(m_state); }

private:
    std::variant<T, Error> m_state;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error; }

private:
    Error m_error;
    bool m_failed = false;
};

inline Error failure(QString message)
{
    return Error{std::move(message)};
}

} // namespace clavora::engine
