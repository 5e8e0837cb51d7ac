#pragma once

#include <cstdint>

#include "capture/edge_source.h"

// A wait result without a time of its own.
inline Edge EdgeOfKind(Edge::Kind kind) {
    Edge edge;
    edge.kind = kind;
    return edge;
}

// A line change whose time since the previous one the receiver measured itself.
inline Edge MeasuredChange(std::uint32_t micros, bool afterGap = false) {
    Edge edge;
    edge.elapsed = micros;
    edge.afterGap = afterGap;
    return edge;
}
