/*
 * Creates engine objects from their class names and holds the defaulted destructors of the Object
 * and DrawTarget bases. createObject looks a name up in a fixed table of seven classes and calls
 * the matching maker, which returns a new shared object.
 */
#include "pagecraft/Object.h"

#include "pagecraft/DrawTarget.h"
#include "pagecraft/Report.h"
#include "pagecraft/clsCell.h"
#include "pagecraft/clsCellNew.h"
#include "pagecraft/clsColHeader.h"
#include "pagecraft/clsCollection.h"
#include "pagecraft/clsContent.h"
#include "pagecraft/clsText.h"

#include <functional>
#include <utility>

namespace pagecraft {

Object::~Object() = default;
DrawTarget::~DrawTarget() = default;

std::shared_ptr<Object> createObject(const QString& progId)
{
    using Maker = std::function<std::shared_ptr<Object>()>;
    // The table is a function-local static, so it is built once on the first call. Each name
    // appears once, so at most one maker can match.
    static const std::pair<const char*, Maker> classes[] = {
        {"Pagecraft.Report", [] { return std::make_shared<Report>(); }},
        {"Pagecraft.clsText", [] { return std::make_shared<clsText>(); }},
        {"Pagecraft.clsColHeader", [] { return std::make_shared<clsColHeader>(); }},
        {"Pagecraft.clsCellNew", [] { return std::make_shared<clsCellNew>(); }},
        {"Pagecraft.clsContent", [] { return std::make_shared<clsContent>(); }},
        {"Pagecraft.clsCollection", [] { return std::make_shared<clsCollection>(); }},
        {"Pagecraft.clsCell", [] { return std::make_shared<clsCell>(); }},
    };
    for (const auto& [name, make] : classes) {
        // The match ignores case, so "pagecraft.report" also makes a Report.
        if (progId.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return make();
    }
    // An unknown name gives null, and callers have to check for it.
    return nullptr;
}

} // namespace pagecraft
