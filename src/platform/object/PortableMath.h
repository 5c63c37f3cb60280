#pragma once

namespace sl::portable {

// Trigonometry of our own that gives the same bits on every build: the desktop's C library and
// the browser's differ in the last bit of some sines and arc cosines, and those bits grow through
// the physics into events on other frames. PortableMath.cpp also puts these behind the C
// library's own names (sinf, cosf, ...), so glm and Bullet use them too.
float Sin(float x);
float Cos(float x);
void SinCos(float x, float& s, float& c);
float Tan(float x);
float Asin(float x);
float Acos(float x);
float Atan(float x);
float Atan2(float y, float x);

}  // namespace sl::portable
