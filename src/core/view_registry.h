#pragma once

// Where the program that shows a part of the engine's state registers the views that show it,
// one registry for each kind of views. The window sets it on its own thread while it builds
// itself and clears it before it goes; the engine reads it (null: nothing shows that part).
template <typename Views>
class ViewRegistry {
  public:
    static void Set(Views* views) { views_ = views; }
    static Views* Get() { return views_; }

  private:
    static inline Views* views_ = nullptr;
};
