/*
 * Builds the error thrown when an empty Ref is dereferenced, naming the target type in readable
 * form, or by its raw type name if demangling fails.
 */
#include "platform/object/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace sl::detail {

void ThrowEmptyRef(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    throw std::logic_error(std::string("use of an empty Ref<") + (status == 0 && name ? name.get() : type.name()) +
                           "> (its target was never set or is destroyed)");
}

}  // namespace sl::detail
