/*
 * Turns the runtime type of an exception into a readable class name, falling back to the raw type
 * name when demangling fails.
 */
#include "reportservice/ExceptionClassName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

QString ExceptionClassName(const std::exception& e)
{
    const char* mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
    // Drop the namespaces, but not those inside template arguments.
    const qsizetype templateStart = name.indexOf(u'<');
    // For "qern::Box<std::string>" the search runs back from the "<" at 9 and finds "::" at 4,
    // leaving "Box<std::string>".
    const qsizetype lastScope = name.lastIndexOf(QStringLiteral("::"), templateStart < 0 ? -1 : templateStart);
    if (lastScope >= 0)
        name = name.mid(lastScope + 2);
    return name;
}
