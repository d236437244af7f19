#pragma once
// A non-owning range of elements: pointer to the first one and their count.

#include <cstddef>

namespace zq {

template <typename T> class array_ref {
public:
    constexpr array_ref() noexcept = default;
    constexpr array_ref(T* data, std::size_t size) noexcept : m_data(data), m_size(size) {}

    constexpr T* data() const noexcept { return m_data; }
    constexpr std::size_t size() const noexcept { return m_size; }
    constexpr bool empty() const noexcept { return m_size == 0; }
    constexpr T* begin() const noexcept { return m_data; }
    constexpr T* end() const noexcept { return m_data + m_size; }

private:
    T* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace zq
