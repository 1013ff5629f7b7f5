#pragma once
// A property error of the library's own controls: number, source and description. Setters return
// it instead of throwing; a default-constructed one (number 0) means success.
#include <QString>

namespace pagecraft {

struct ControlError
{
    int Number = 0;
    QString Source;
    QString Description;

    explicit operator bool() const { return Number != 0; }
};

} // namespace pagecraft
