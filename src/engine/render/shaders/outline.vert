// The hull is pushed out from the mesh centre (not along face normals), so a cube's rim
// stays closed at its corners. The width rides in the instance's emission slot.
#include "instance.glsl"
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    mat4 m = InstanceModel();
    vec4 w = m * vec4(aPos, 1.0);
    vec3 dir = mat3(m) * aPos;
    float len = length(dir);
    if (len > 1e-5) w.xyz += dir / len * iEmission.x;
    vColor = iColor;
    gl_Position = uViewProj * w;
}
