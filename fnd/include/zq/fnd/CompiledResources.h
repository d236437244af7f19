#pragma once
// Resource data compiled into the program, found by name or by type and index. The
// bundle-resource storage falls back to these when the bundle has no such resource.

#include "zq/fnd/ArrayRef.h"
#include "zq/fnd/Symbol.h"

namespace zq::compiled_resources {

using resource_data = array_ref<const unsigned char>;

// Both throw std::runtime_error("resource not found") when nothing is registered under the key.
resource_data resolve_resource_data(symbol name);
resource_data resolve_resource_data(symbol type, unsigned int index);

// Registers bytes that live for the whole run (compiled-in arrays); a second registration
// under the same key replaces the first.
void register_resource_data(symbol name, resource_data data);
void register_resource_data(symbol type, unsigned int index, resource_data data);

} // namespace zq::compiled_resources
