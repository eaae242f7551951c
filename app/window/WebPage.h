#pragma once
// The game's side of its browser page (web/page.js holds the page's side): saved files flushed
// to IndexedDB, the page's size, the moments the tests and the benchmarks wait for.
namespace tarvelo::WebPage {

// Starts writing the data folder to IndexedDB; the page reports when it is there.
void PersistFiles();
// The page's size in CSS pixels, for the window's first size.
int PageWidth();
int PageHeight();
// Marks the first drawn frame and the run's end for the page.
void FirstFrameDrawn();
void Ended();

}  // namespace tarvelo::WebPage
