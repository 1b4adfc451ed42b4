/*
 * Passes a component's requests on to its owning object and that object's scene; the two reference
 * getters need an owner, the other methods tolerate none.
 */
#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}
Scene& Component::GetScene() const {
    return owner_->GetScene();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    NoteLayoutChange();
    // While the scene is constructing, only the flag and layout marks change here.
    if (owner_ && owner_->GetScene().constructing_ == 0) owner_->UpdateComponentState(*this);
}

void Component::NoteDrawnChange() const noexcept {
    if (owner_) owner_->GetScene().NoteDrawnChange();
}

void Component::NoteLayoutChange() const noexcept {
    if (!owner_) return;
    owner_->GetScene().NoteDrawnChange();
    owner_->MarkLayoutDirty();
}

bool Component::IsActiveAndEnabled() const {
    // Can differ from enabled_, for instance until OnEnable has run.
    return live_;
}

RoutineHandle Component::StartRoutine(Routine r) {
    // A disabled component on an active object may still start routines, since enabled_ is not
    // consulted.
    if (!owner_ || !owner_->ActiveInHierarchy() || destroyPending_) return {};
    return owner_->GetScene().Routines().Start(this, std::move(r));
}

void Component::StopAllRoutines() {
    if (owner_) owner_->GetScene().Routines().StopAllFor(this);
}

}  // namespace engine
