#pragma once
// Failures of bad files and bad input travel as values, never as exceptions through
// the frame loop. A Status is "ok" or carries one line saying what was wrong.
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace engine {

// Concatenates its arguments with operator<< into one string. The standard library
// of our compiler has no <format>, and every message here is short.
template <class... Args> std::string Str(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

class [[nodiscard]] Status {
public:
    Status() = default;
    static Status Error(std::string message) {
        Status s;
        s.m_error = std::move(message);
        return s;
    }
    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const {
        static const std::string kNone;
        return m_error ? *m_error : kNone;
    }

private:
    std::optional<std::string> m_error;
};

template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status error) : m_error(std::move(error)) {}
    static Result Error(std::string message) { return Result(Status::Error(std::move(message))); }
    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *m_value; }
    const T& value() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const std::string& error() const { return m_error.error(); }
    Status status() const { return m_error; }

private:
    std::optional<T> m_value;
    Status m_error;
};

} // namespace engine
