#include "HostObject.h"

#include <QMetaProperty>
#include <array>

namespace pagecraft {

namespace {

std::optional<QMetaProperty> propertyNamed(const QObject* object, const QByteArray& name)
{
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (qstricmp(p.name(), name.constData()) == 0)
            return p;
    }
    return std::nullopt;
}

} // namespace

HostObject::HostObject(QObject* object)
    : m_object(object)
{
}

std::optional<QMetaMethod> HostObject::method(const QByteArray& name, int argumentCount) const
{
    const QByteArray key = name.toLower() + '/' + QByteArray::number(argumentCount);
    const auto cached = m_methods.constFind(key);
    if (cached != m_methods.constEnd())
        return *cached;
    std::optional<QMetaMethod> found;
    const QMetaObject* meta = m_object->metaObject();
    for (int i = 0; i < meta->methodCount() && !found; ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.parameterCount() == argumentCount && m.methodType() != QMetaMethod::Signal
            && qstricmp(m.name().constData(), name.constData()) == 0)
            found = m;
    }
    m_methods.insert(key, found);
    return found;
}

std::optional<QVariant> HostObject::invoke(const QMetaMethod& m, const QVariantList& args) const
{
    constexpr int MaxArguments = 4;
    if (args.size() > MaxArguments)
        return std::nullopt;
    QVariantList converted;
    for (int i = 0; i < args.size(); ++i) {
        QVariant value = args[i];
        if (!value.convert(m.parameterMetaType(i)))
            return std::nullopt;
        converted << value;
    }
    std::array<QGenericArgument, MaxArguments> generic{};
    for (int i = 0; i < converted.size(); ++i)
        generic[size_t(i)] = QGenericArgument(converted[i].typeName(), converted[i].constData());
    QVariant result;
    QGenericReturnArgument returned;
    if (m.returnMetaType().isValid() && m.returnMetaType().id() != QMetaType::Void) {
        result = QVariant(m.returnMetaType());
        returned = QGenericReturnArgument(m.typeName(), result.data());
    }
    if (!m.invoke(m_object.data(), Qt::DirectConnection, returned, generic[0], generic[1], generic[2],
                  generic[3]))
        return std::nullopt;
    return result;
}

std::optional<QVariant> HostObject::get(const QByteArray& name, const QVariantList& args) const
{
    if (!m_object)
        return std::nullopt;
    if (args.isEmpty()) {
        if (const auto p = propertyNamed(m_object, name); p && p->isReadable())
            return p->read(m_object);
        const QVariant dynamic = m_object->property(name.constData());
        if (dynamic.isValid())
            return dynamic;
    }
    const auto m = method(name, int(args.size()));
    if (!m)
        return std::nullopt;
    return invoke(*m, args);
}

bool HostObject::set(const QByteArray& name, const QVariantList& args, const QVariant& value) const
{
    if (!m_object)
        return false;
    if (args.isEmpty()) {
        if (const auto p = propertyNamed(m_object, name); p && p->isWritable())
            return p->write(m_object, value);
    }
    const auto m = method("set" + name, int(args.size()) + 1);
    if (!m)
        return false;
    return invoke(*m, QVariantList(args) << value).has_value();
}

std::optional<int> HostObject::getInt(const QByteArray& name, const QVariantList& args) const
{
    const auto v = get(name, args);
    bool ok = false;
    const int value = v ? v->toInt(&ok) : 0;
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> HostObject::getDouble(const QByteArray& name, const QVariantList& args) const
{
    const auto v = get(name, args);
    bool ok = false;
    const double value = v ? v->toDouble(&ok) : 0;
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<bool> HostObject::getBool(const QByteArray& name, const QVariantList& args) const
{
    const auto v = get(name, args);
    if (!v || !v->canConvert<bool>())
        return std::nullopt;
    return v->toBool();
}

std::optional<QString> HostObject::getString(const QByteArray& name, const QVariantList& args) const
{
    const auto v = get(name, args);
    if (!v || !v->canConvert<QString>())
        return std::nullopt;
    return v->toString();
}

HostObject HostObject::getObject(const QByteArray& name, const QVariantList& args) const
{
    const auto v = get(name, args);
    return HostObject(v ? v->value<QObject*>() : nullptr);
}

} // namespace pagecraft
