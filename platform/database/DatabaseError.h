#pragma once
// The one error every database operation throws: a text the caller can show or log. It never holds
// the database password, and it holds values only where the caller put them into the SQL text.
#include <QString>
#include <stdexcept>

namespace database {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}

    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace database
