#pragma once
// The failure every sheet operation throws: a number and a description the caller shows as they
// are ("错误代码：" number, "错误注释：" description).
#include <QString>
#include <exception>

namespace sheet {

enum ErrorCode {
    BadSheetIndex = 1,
    CellOutOfRange = 2,
    BadValue = 3,
    MergeOverlap = 4,
    PrintFailed = 5,
};

class Error : public std::exception
{
public:
    Error(int code, QString description) : m_code(code), m_description(std::move(description)) {}

    int code() const { return m_code; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return "sheet error"; }

private:
    int m_code;
    QString m_description;
};

} // namespace sheet
