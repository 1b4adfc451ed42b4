/*
 * Reads vectors and colours from JSON objects by member name, all three types sharing one helper.
 */
#include "engine/data/Record.h"

namespace engine {
namespace {
template <class V>
bool ReadMembers(const Json& j, const std::string& path, ReadResult& r,
                 std::initializer_list<std::pair<const char*, float*>> members) {
    if (!j.is_object()) return false;
    for (auto& [name, field] : members) {
        auto it = j.find(name);
        // A bad member does not stop the rest: at path "pos", {"x":1,"y":"a"} sets x, leaves y as
        // it was, records "pos.y" as a problem and still returns true.
        if (it != j.end()) FromJsonValue(*it, *field, path + "." + name, r);
    }
    return true;
}
}  // namespace

bool JsonField<Vec2>::Read(const Json& j, Vec2& v, const std::string& path, ReadResult& r) {
    return ReadMembers<Vec2>(j, path, r, {{"x", &v.x}, {"y", &v.y}});
}
bool JsonField<Vec3>::Read(const Json& j, Vec3& v, const std::string& path, ReadResult& r) {
    return ReadMembers<Vec3>(j, path, r, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}});
}
bool JsonField<Color>::Read(const Json& j, Color& v, const std::string& path, ReadResult& r) {
    return ReadMembers<Color>(j, path, r, {{"r", &v.r}, {"g", &v.g}, {"b", &v.b}, {"a", &v.a}});
}

}  // namespace engine
