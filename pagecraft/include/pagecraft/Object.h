#pragma once
// The common base of every creatable class and the factory that creates them by ProgID.
#include "pagecraft/Global.h"

#include <QString>
#include <memory>

namespace pagecraft {

class PAGECRAFT_EXPORT Object
{
public:
    virtual ~Object();
    // "Pagecraft." followed by the class name.
    virtual QString progId() const = 0;
};

// Creates "Pagecraft.Report", "Pagecraft.clsText", "Pagecraft.clsColHeader", "Pagecraft.clsCellNew",
// "Pagecraft.clsContent", "Pagecraft.clsCollection" or "Pagecraft.clsCell"; null for any other name.
PAGECRAFT_EXPORT std::shared_ptr<Object> createObject(const QString& progId);

// The same, typed: null when the name is unknown or names another class.
template <typename T>
std::shared_ptr<T> createObjectAs(const QString& progId)
{
    return std::dynamic_pointer_cast<T>(createObject(progId));
}

} // namespace pagecraft
