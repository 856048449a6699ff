#pragma once

#include <QString>

// A generated 1920 x 1080 title: a navy background that fades in and, as its closing part, out;
// a white bar that slides right; a swatch that turns red; a square hole cut out by a clip path.
// 4000 ms long, the closing part from 3000 ms.
inline QString generatedTitle()
{
    return "<svg xmlns='http://www.w3.org/2000/svg' width='1920' height='1080' viewBox='0 0 1920 1080'>"
           "<defs><clipPath id='hole'><rect x='900' y='900' width='120' height='120'/></clipPath></defs>"
           "<rect id='bg' width='1920' height='1080' fill='#000080' opacity='0'>"
           "<animate attributeName='opacity' from='0' to='1' dur='1s' fill='freeze'/>"
           "<animate id='CONCLUSION' attributeName='opacity' from='1' to='0' begin='3s' dur='1s' fill='freeze'/></rect>"
           "<rect id='bar' x='0' y='100' width='200' height='100' fill='#ffffff'>"
           "<animateTransform attributeName='transform' type='translate' from='0 0' to='1000 0' dur='4s'"
           " fill='freeze'/></rect>"
           "<circle id='dot' cx='600' cy='600' r='150' fill='#00ff00' opacity='1'>"
           "<animate attributeName='r' from='50' to='250' dur='4s' fill='freeze'/></circle>"
           "<rect id='swatch' x='1600' y='800' width='200' height='200' fill='#000000'>"
           "<animateColor attributeName='fill' from='#000000' to='#ff0000' dur='4s' fill='freeze'/></rect>"
           "</svg>";
}
