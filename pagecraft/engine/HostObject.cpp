/*
 * Reads, writes and calls members of a host QObject by name. get and set try a plain Q_PROPERTY
 * first when no arguments are given, and otherwise fall back to an invokable method found by name,
 * setter form and parameter count. method caches each lookup, including misses, in the object's
 * own list. invoke converts the arguments to the method's parameter types and calls it through the
 * meta-call. The typed getters build on get and turn a missing or unconvertible value into
 * nothing.
 */
#include "HostObject.h"

#include <QMetaProperty>
#include <array>

namespace pagecraft {

namespace {

// set keeps one of these slots for the value, so a setter takes at most three index arguments.
constexpr int MaxArguments = 4;

// Scans inherited properties too and returns the first whose name matches without regard to case.
std::optional<QMetaProperty> propertyNamed(const QObject* object, const char* name)
{
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (qstricmp(p.name(), name) == 0)
            return p;
    }
    return std::nullopt;
}

// Signals never match, and the parameter count must be exact. A setter must be named "set" plus
// the name: "setRowHeight" matches "rowheight", while a method named just "set" matches nothing.
bool methodMatches(const QMetaMethod& m, const char* name, bool setter, int argumentCount)
{
    if (m.parameterCount() != argumentCount || m.methodType() == QMetaMethod::Signal)
        return false;
    const QByteArray methodName = m.name();
    if (!setter)
        return qstricmp(methodName.constData(), name) == 0;
    return methodName.size() > 3 && qstrnicmp(methodName.constData(), "set", 3) == 0
           && qstricmp(methodName.constData() + 3, name) == 0;
}

} // namespace

HostObject::HostObject(QObject* object)
    : m_object(object)
{
}

// The cache compares the name pointer, not its text, so the same text at another address adds
// another entry. A miss is stored as an empty method, so an absent name is searched only once.
// Among overloads with the same count, the one with the lowest index wins.
std::optional<QMetaMethod> HostObject::method(const char* name, bool setter, int argumentCount) const
{
    for (const CachedMethod& cached : m_methods) {
        if (cached.name == name && cached.setter == setter && cached.argumentCount == argumentCount)
            return cached.method;
    }
    std::optional<QMetaMethod> found;
    const QMetaObject* meta = m_object->metaObject();
    for (int i = 0; i < meta->methodCount() && !found; ++i) {
        if (methodMatches(meta->method(i), name, setter, argumentCount))
            found = meta->method(i);
    }
    m_methods.push_back({name, setter, argumentCount, found});
    return found;
}

// Calls the method straight through the object's meta-call with the arguments converted to the
// method's own parameter types: the same call QMetaMethod::invoke makes, without matching type
// names on every call (a report reads a grid's rows this way, one call per row).
std::optional<QVariant> HostObject::invoke(const QMetaMethod& m, const QVariant* args, int count) const
{
    if (count > MaxArguments || count != m.parameterCount())
        return std::nullopt;
    std::array<QVariant, MaxArguments> converted;
    // Slot 0 receives the return value and the arguments start at slot 1. Slot 0 stays null for a
    // void method.
    std::array<void*, MaxArguments + 1> argv{};
    for (int i = 0; i < count; ++i) {
        converted[size_t(i)] = args[i];
        // If any argument fails to convert, the method is not called at all.
        if (!converted[size_t(i)].convert(m.parameterMetaType(i)))
            return std::nullopt;
        argv[size_t(i) + 1] = converted[size_t(i)].data();
    }
    QVariant result;
    if (m.returnMetaType().isValid() && m.returnMetaType().id() != QMetaType::Void) {
        result = QVariant(m.returnMetaType());
        argv[0] = result.data();
    }
    // A negative answer means the object handled the call. Any other answer means no method
    // handled that index.
    if (QMetaObject::metacall(m_object.data(), QMetaObject::InvokeMetaMethod, m.methodIndex(), argv.data()) >= 0)
        return std::nullopt;
    // A void method still gives a value here, an invalid QVariant, so callers can tell "called"
    // apart from "not found".
    return result;
}

std::optional<QVariant> HostObject::get(const char* name, std::initializer_list<QVariant> args) const
{
    // m_object is a QPointer, so a destroyed host reads as null here.
    if (!m_object)
        return std::nullopt;
    if (args.size() == 0) {
        // If the property exists but cannot be read, the lookup falls through to a zero-argument
        // method of that name.
        if (const auto p = propertyNamed(m_object, name); p && p->isReadable())
            return p->read(m_object);
    }
    const auto m = method(name, false, int(args.size()));
    if (!m)
        return std::nullopt;
    return invoke(*m, args.begin(), int(args.size()));
}

bool HostObject::set(const char* name, std::initializer_list<QVariant> args, const QVariant& value) const
{
    if (!m_object)
        return false;
    if (args.size() == 0) {
        if (const auto p = propertyNamed(m_object, name); p && p->isWritable())
            return p->write(m_object, value);
    }
    // The setter has one more parameter than the index arguments, namely the value.
    const auto m = method(name, true, int(args.size()) + 1);
    if (!m)
        return false;
    std::array<QVariant, MaxArguments> all;
    int n = 0;
    for (const QVariant& a : args) {
        // A fourth index argument would leave no slot for the value, so the write is refused.
        if (n == MaxArguments - 1)
            return false;
        all[size_t(n++)] = a;
    }
    all[size_t(n++)] = value;
    // A setter that answers false refused the value.
    const auto result = invoke(*m, all.data(), n);
    // A void or non-bool answer counts as success.
    return result && !(result->metaType().id() == QMetaType::Bool && !result->toBool());
}

std::optional<int> HostObject::getInt(const char* name, std::initializer_list<QVariant> args) const
{
    const auto v = get(name, args);
    bool ok = false;
    // A missing value gives nothing. Otherwise only a value toInt accepts counts: "12" gives 12,
    // and "abc" gives nothing.
    const int value = v ? v->toInt(&ok) : 0;
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> HostObject::getDouble(const char* name, std::initializer_list<QVariant> args) const
{
    const auto v = get(name, args);
    bool ok = false;
    const double value = v ? v->toDouble(&ok) : 0;
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<bool> HostObject::getBool(const char* name, std::initializer_list<QVariant> args) const
{
    const auto v = get(name, args);
    if (!v || !v->canConvert<bool>())
        return std::nullopt;
    return v->toBool();
}

std::optional<QString> HostObject::getString(const char* name, std::initializer_list<QVariant> args) const
{
    const auto v = get(name, args);
    if (!v || !v->canConvert<QString>())
        return std::nullopt;
    return v->toString();
}

HostObject HostObject::getObject(const char* name, std::initializer_list<QVariant> args) const
{
    const auto v = get(name, args);
    // A value that holds no QObject gives a null HostObject.
    return HostObject(v ? v->value<QObject*>() : nullptr);
}

} // namespace pagecraft
