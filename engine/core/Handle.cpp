/*
 * Gives a registered entity's slot back when it is destroyed.
 */
#include "engine/core/Handle.h"

namespace engine {

Entity::~Entity() {
    if (table_) table_->Release(index_);
}

}  // namespace engine
