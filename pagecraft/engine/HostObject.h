#pragma once
// Reads and writes a host control by property and method names at run time, through Qt's
// meta-object system: plain properties as Q_PROPERTY (or invokable getters and setters), indexed
// ones as invokable methods Name(index...) and setName(index..., value). Names match without
// regard to case, so "rowheight" finds RowHeight.
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <vector>

namespace pagecraft {

class HostObject
{
public:
    explicit HostObject(QObject* object);

    bool isNull() const { return !m_object; }
    QObject* object() const { return m_object.data(); }

    // The value of a property, or of an invokable method with the given arguments. Names are
    // string literals: lookups are cached by their address.
    std::optional<QVariant> get(const char* name, std::initializer_list<QVariant> args = {}) const;
    // Writes a property, or calls setName(args..., value).
    bool set(const char* name, std::initializer_list<QVariant> args, const QVariant& value) const;

    // Typed reads; nothing when the name is missing or the value does not convert.
    std::optional<int> getInt(const char* name, std::initializer_list<QVariant> args = {}) const;
    std::optional<double> getDouble(const char* name, std::initializer_list<QVariant> args = {}) const;
    std::optional<bool> getBool(const char* name, std::initializer_list<QVariant> args = {}) const;
    std::optional<QString> getString(const char* name, std::initializer_list<QVariant> args = {}) const;
    // A sub-object (a collection or an item); null when missing.
    HostObject getObject(const char* name, std::initializer_list<QVariant> args = {}) const;

private:
    struct CachedMethod
    {
        const char* name;
        bool setter;
        int argumentCount;
        std::optional<QMetaMethod> method;
    };

    std::optional<QMetaMethod> method(const char* name, bool setter, int argumentCount) const;
    std::optional<QVariant> invoke(const QMetaMethod& method, const QVariant* args, int count) const;

    QPointer<QObject> m_object;
    mutable std::vector<CachedMethod> m_methods;
};

} // namespace pagecraft
