#pragma once

// Reads and writes a host control the way the report library does: by property and method name
// only, through the meta-object system.

#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <QVariant>

#include <gtest/gtest.h>

namespace byname {

template <typename T>
QArgument<T> arg(const T &value)
{
    return QArgument<T>(QMetaType::fromType<T>().name(), value);
}

// Calls method `name` and returns its result; a name the object does not offer fails the test.
template <typename R, typename... Args>
R call(QObject *object, const char *name, const Args &...args)
{
    R result{};
    const bool found = QMetaObject::invokeMethod(object, name, Qt::DirectConnection,
                                                 QReturnArgument<R>(QMetaType::fromType<R>().name(), result),
                                                 arg(args)...);
    EXPECT_TRUE(found) << "no method " << name;
    return result;
}

inline QVariant get(const QObject *object, const char *name)
{
    const QVariant value = object->property(name);
    EXPECT_TRUE(value.isValid()) << "no property " << name;
    return value;
}

inline QObject *child(const QObject *object, const char *name)
{
    return get(object, name).value<QObject *>();
}

} // namespace byname
