#pragma once

#include <QString>
#include <exception>

// The class name of an exception without its namespaces
// ("qern::dto::EJsonParseError" gives "EJsonParseError").
QString ExceptionClassName(const std::exception& e);
