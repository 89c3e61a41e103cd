/*
 * Builds layer masks from names and converts them to and from JSON. Read accepts both forms Write
 * produces, the name list and the plain number, and stores the mask once the whole value has
 * parsed.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Layers.h"

namespace engine {

LayerMask LayerMask::FromNames(std::initializer_list<std::string_view> names) {
    return LayerMask(Layers::GetMask(names));
}

LayerMask LayerMask::AllExcept(std::initializer_list<std::string_view> names) {
    // An unknown name sets no bit before the inversion, so it excludes nothing.
    return LayerMask(~Layers::GetMask(names));
}

Json FieldCodec<LayerMask>::Write(const LayerMask& m, RefContext&) {
    // Names when every set bit has one, so a dump reads like the scene file.
    Json names = Json::array();
    for (int i = 0; i < Layers::kCount; ++i) {
        if (!m.Contains(i)) continue;
        const std::string& n = Layers::LayerToName(i);
        // One unnamed bit turns the whole result into the number, since a partial list would lose
        // that layer.
        if (n.empty()) return m.value;
        names.push_back(n);
    }
    return names;
}

Status FieldCodec<LayerMask>::Read(LayerMask& m, const Json& j, RefContext&) {
    // Stricter than FromNames: an unknown name is an error here. Bits are ORed, so duplicates do
    // no harm.
    auto bitOf = [](const Json& name, uint32_t& out) -> Status {
        if (!name.is_string()) return Status::Error("expected a list of layer names or a bit mask");
        const int layer = Layers::NameToLayer(name.get<std::string>());
        if (layer < 0) return Status::Error(Str("no layer named '", name.get<std::string>(), "'"));
        out |= 1u << layer;
        return {};
    };
    uint32_t mask = 0;
    if (j.is_number_unsigned() || (j.is_number_integer() && j.get<long long>() >= 0)) {
        const unsigned long long v = j.get<unsigned long long>();
        if (v > 0xFFFFFFFFull) return Status::Error("a bit mask must fit in 32 bits");
        mask = static_cast<uint32_t>(v);
    } else if (j.is_number_integer()) {
        // Negative numbers keep their two's complement bits: -5 becomes 0xFFFFFFFB, all layers but
        // 2.
        mask = static_cast<uint32_t>(static_cast<int32_t>(j.get<long long>())); // -1: every layer
    } else if (j.is_string()) {
        if (Status s = bitOf(j, mask); !s) return s;
    } else if (j.is_array()) {
        for (const Json& e : j)
            if (Status s = bitOf(e, mask); !s) return s;
    } else {
        return Status::Error("expected a list of layer names or a bit mask");
    }
    m.value = mask;
    return {};
}

} // namespace engine
