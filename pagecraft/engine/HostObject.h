#pragma once
// Reads and writes a host control by property and method names at run time, through Qt's
// meta-object system: plain properties as Q_PROPERTY (or invokable getters and setters), indexed
// ones as invokable methods Name(index...) and setName(index..., value). Names match without
// regard to case, so "rowheight" finds RowHeight.
#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <optional>

namespace pagecraft {

class HostObject
{
public:
    explicit HostObject(QObject* object);

    bool isNull() const { return !m_object; }
    QObject* object() const { return m_object; }

    // The value of a property, or of an invokable method with the given arguments.
    std::optional<QVariant> get(const QByteArray& name, const QVariantList& args = {}) const;
    // Writes a property, or calls setName(args..., value).
    bool set(const QByteArray& name, const QVariantList& args, const QVariant& value) const;

    // Typed reads; nothing when the name is missing or the value does not convert.
    std::optional<int> getInt(const QByteArray& name, const QVariantList& args = {}) const;
    std::optional<double> getDouble(const QByteArray& name, const QVariantList& args = {}) const;
    std::optional<bool> getBool(const QByteArray& name, const QVariantList& args = {}) const;
    std::optional<QString> getString(const QByteArray& name, const QVariantList& args = {}) const;
    // A sub-object (a collection or an item); null when missing.
    HostObject getObject(const QByteArray& name, const QVariantList& args = {}) const;

private:
    std::optional<QMetaMethod> method(const QByteArray& name, int argumentCount) const;
    std::optional<QVariant> invoke(const QMetaMethod& method, const QVariantList& args) const;

    QPointer<QObject> m_object;
    mutable QHash<QByteArray, std::optional<QMetaMethod>> m_methods;
};

} // namespace pagecraft
