// Depth only: the shadow-casting light's view, and the instances hidden in the fog.
#include "instance.glsl"
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
invariant gl_Position;
void main() { gl_Position = uViewProj * (InstanceModel() * vec4(aPos, 1.0)); }
