// Debug lines: one colour a draw. They are pulled a little toward the eye so a line on
// a surface (a collider's edge on its wall) is not lost to the surface's own depth.
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    gl_Position.z -= 0.0005 * gl_Position.w;
}
