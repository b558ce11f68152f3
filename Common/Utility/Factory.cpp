/*
 * Holds the global factory and makes type names readable for MustCreate's message.
 */
#include "Utility/Factory.h"

#include <cxxabi.h>

CFactory g_factory;

std::string CFactory::TypeName(const std::type_info& type)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && readable) ? readable : type.name();
    // The demangler allocates with malloc; free accepts null.
    std::free(readable);
    return name;
}
