#pragma once

#include <cmath>

namespace tavrel {

// A direction or an acceleration in the G-sensor's three axes.
struct Vector3 {
    double x = 0;
    double y = 0;
    double z = 0;

    Vector3& operator+=(const Vector3& other) {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    friend Vector3 operator+(Vector3 a, const Vector3& b) { return a += b; }
    friend Vector3 operator-(const Vector3& a, const Vector3& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend Vector3 operator*(const Vector3& a, double factor) {
        return {a.x * factor, a.y * factor, a.z * factor};
    }
    double Dot(const Vector3& other) const { return x * other.x + y * other.y + z * other.z; }
    Vector3 Cross(const Vector3& other) const {
        return {y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x};
    }
    double Length() const { return std::sqrt(Dot(*this)); }
    // The same direction at length 1; the zero vector stays zero.
    Vector3 Unit() const {
        const double length = Length();
        return length > 0 ? *this * (1 / length) : Vector3{};
    }
    // What is left after taking away the part along the unit vector `axis`.
    Vector3 Across(const Vector3& axis) const { return *this - axis * Dot(axis); }
};

}  // namespace tavrel
