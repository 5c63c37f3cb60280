#pragma once

// Maps a value from one range onto another.
class InterpolateHelper {
public:
    // (value - oldMin) * (newMax - newMin) / (oldMax - oldMin) + newMin, unclamped: values outside
    // the old range map outside the new one. An empty old range maps everything to newMin.
    static float Interpolate(float value, float oldMin, float oldMax, float newMin, float newMax) {
        const float oldSpan = oldMax - oldMin;
        if (oldSpan == 0) return newMin;
        return (value - oldMin) * (newMax - newMin) / oldSpan + newMin;
    }
};
