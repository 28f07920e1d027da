#pragma once

#include <QString>
#include <exception>
#include <string>

namespace qern {

// Root of every error the system raises: carries the system's own message text.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) { }
    const QString& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// Text that does not convert to the asked type (the platform's conversion error).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A name from outside that would leave its folder or is not a plain file name.
class EUnsafeFileName : public Exception {
public:
    using Exception::Exception;
};

// A file-system operation failed (folder could not be created, file not written).
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list's bounds.
class EArgumentOutOfRangeException : public Exception {
public:
    using Exception::Exception;
};

// Message text of any exception, standard or ours.
QString ExceptionMessage(const std::exception& e);

} // namespace qern
