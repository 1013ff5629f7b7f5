#pragma once
// The one error every database operation throws: a text the caller can show or log. It never holds
// the database password, and it holds values only where the caller put them into the SQL text.
// systemError() tells a failure of the system from one of the data: the errno behind the failure
// when the disk failed or is full or another connection holds the database (systemErrorOf in
// Statement.h), 0 when the file or the SQL is at fault.
#include <QString>
#include <stdexcept>

namespace database {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString& text, int systemError = 0)
        : std::runtime_error(text.toStdString()), m_text(text), m_systemError(systemError)
    {
    }

    QString text() const { return m_text; }
    int systemError() const { return m_systemError; }

private:
    QString m_text;
    int m_systemError;
};

} // namespace database
