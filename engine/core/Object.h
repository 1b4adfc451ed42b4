// Scene objects and their transforms.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;
class Object;

/// Placement of an object relative to its parent. World values are derived by walking up the
/// parents: world rotation = parent rotation × local rotation, world scale = component-wise
/// product of scales, world position = parent position + parent rotation (parent scale × local).
class Transform {
  public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    /// Placement relative to the parent. The setters tell the scene of a real change (its draw
    /// version, and the layout of the canvases above a UI object); an equal value changes nothing.
    [[nodiscard]] const Vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position);
    [[nodiscard]] const Quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat rotation);
    [[nodiscard]] const Vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale);

    [[nodiscard]] Object& Owner() const { return *owner_; }
    [[nodiscard]] Transform* Parent() const;

    [[nodiscard]] Vec3 Position() const;
    void SetPosition(Vec3 world);
    [[nodiscard]] Quat Rotation() const;
    void SetRotation(Quat world);
    [[nodiscard]] Vec3 LossyScale() const;
    /// Local point → world point.
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
    /// World point → local point.
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;

    /// Position, rotation and lossy scale in the world, found in one walk up the parents (each
    /// of the three alone walks up as well; this is for callers that need more than one).
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    [[nodiscard]] Pose WorldPose() const;
    /// This transform's world pose when its parent's is `parent` (WorldPose is this applied up
    /// the chain; a caller that keeps parents' poses uses it to skip the walk).
    [[nodiscard]] Pose PoseUnder(const Pose& parent) const {
        return {parent.position + parent.rotation.Rotate(Vec3::Scale(parent.scale, localPosition_)),
                parent.rotation * localRotation_, Vec3::Scale(parent.scale, localScale_)};
    }

  private:
    friend class Scene;  // copies take the source's placement as it is
    void Changed(bool layout);
    Object* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

/// Maps the nodes of a copied tree to their copies, for Component::RemapReferences.
class CloneMap {
  public:
    void Add(const Entity* from, Entity* to) { map_[from] = to; }
    [[nodiscard]] Entity* Find(const Entity* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? nullptr : it->second;
    }

  private:
    std::unordered_map<const Entity*, Entity*> map_;
};

/// A node of the scene: name, active flag, engine layer, transform, ordered children, components.
/// Objects are made by Scene::CreateObject or Scene::Instantiate and destroyed by Scene::Destroy
/// (applied at the end of the frame).
class Object final : public Entity {
  public:
    Object(Scene& scene, std::string name);
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] Scene& GetScene() const { return *scene_; }
    [[nodiscard]] const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    [[nodiscard]] bool ActiveSelf() const { return activeSelf_; }
    [[nodiscard]] bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates the object; components below it get OnEnable / OnDisable, and
    /// routines of components that become inactive stop.
    void SetActive(bool active);

    [[nodiscard]] int Layer() const { return layer_; }
    void SetLayer(int layer);

    [[nodiscard]] Transform& GetTransform() { return transform_; }
    [[nodiscard]] const Transform& GetTransform() const { return transform_; }

    [[nodiscard]] Object* Parent() const { return parent_; }
    /// Moves the object under `parent` (none = scene root) as its last child. With
    /// `keepWorld` the world placement stays, else the local values stay.
    void SetParent(Object* parent, bool keepWorld = true);
    [[nodiscard]] std::size_t ChildCount() const { return children_.size(); }
    [[nodiscard]] Object* Child(std::size_t i) const { return children_[i]; }
    [[nodiscard]] const std::vector<Object*>& Children() const { return children_; }
    [[nodiscard]] std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Finds a descendant by a path of names separated by '/', like "Board/Layer 1".
    [[nodiscard]] Object* Find(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Object* ancestor) const;

    /// Adds a component built from `args`. Awake / OnEnable run at once when the object is active.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        CheckFieldsDeclaration<T>();
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Adds an already built component (used by templates and copies).
    Component* AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
    }
    /// First T on this object or a descendant (depth first, in sibling order).
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (auto* ch : children_) ch->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    [[nodiscard]] std::size_t ComponentCount() const { return components_.size(); }
    [[nodiscard]] Component* ComponentAt(std::size_t i) const { return components_[i].get(); }

    [[nodiscard]] bool IsDestroyed() const { return destroyPending_; }

    /// Marks the layout roots (canvases) at and above this object as needing a new layout.
    void MarkLayoutDirty();
    /// The same for the layout roots in this object's subtree and above it.
    void MarkLayoutDirtyBelow();
    /// True when a component of this object takes part in the layout (a rectangle): changes of
    /// its placement reach the layout roots above it.
    [[nodiscard]] bool IsLayoutNode() const { return layoutNode_; }

  private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    Component* Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    void UpdateComponentState(Component& c);

    // What every frame reads of every drawn object (its scene, parent, layer, flags and
    // placement) comes first, in the object's first two cache lines; the rest after it.
    Scene* scene_;
    Object* parent_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool layoutNode_ = false;  // a component with Component::MakeLayoutNode was attached
    bool layoutRoot_ = false;  // a component with Component::MakeLayoutRoot was attached
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Object*> children_;
    std::string name_;
    std::size_t storeIndex_ = 0;  // position in the scene's object store
};

}  // namespace engine
