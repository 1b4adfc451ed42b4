// Makes a screen's component types known to the template reader, each once however often the
// screens are installed (every test and every program installs them anew).
#pragma once

#include "engine/data/Template.h"

namespace fruitcup {

template <class... Types>
void RegisterOnce() {
    ((engine::ComponentRegistry::Has(Types::kTypeName) ? void()
                                                       : engine::ComponentRegistry::Register<Types>()),
     ...);
}

}  // namespace fruitcup
