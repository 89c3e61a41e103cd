// LED rows with dark gaps, red bleeding from the left and blue from the right.
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform vec4 uParams; // rows, gap strength, bleed pixels, brightness
uniform float uInvGamma; // the display's gamma, 1 / gamma
out vec4 fragColor;
void main() {
    vec2 dx = vec2(uTexel.x * uParams.z, 0.0);
    vec3 c = texture(uScene, vUv).rgb;
    float r = texture(uScene, vUv - dx).r;
    float b = texture(uScene, vUv + dx).b;
    vec3 bled = vec3(mix(c.r, r, 0.5), c.g, mix(c.b, b, 0.5));
    float row = fract(vUv.y * uParams.x);
    float s = sin(3.14159265 * row);
    float mask = 1.0 - uParams.y * (1.0 - s * s);
    fragColor = vec4(pow(max(bled * mask * uParams.w, vec3(0.0)), vec3(uInvGamma)), 1.0);
}
