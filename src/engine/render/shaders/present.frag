// The offscreen world onto the window, scaled by the sampler, at the display's gamma.
in vec2 vUv;
uniform sampler2D uScene;
uniform float uInvGamma;
out vec4 fragColor;
void main() {
    fragColor = vec4(pow(max(texture(uScene, vUv).rgb, vec3(0.0)), vec3(uInvGamma)), 1.0);
}
