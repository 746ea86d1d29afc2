<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>VexMira</title>
<!-- The banner under the video area of the main window. It is drawn by the
     program's own web view, so it keeps to what that view lays out: blocks,
     floats, borders, colours and pictures, no scripts. -->
<style>
html, body { margin: 0; padding: 0; height: 100%; overflow: hidden; }
body { background: #1d2126; color: #b4bcc7; font-family: 'DejaVu Sans', sans-serif; font-size: 11px; }
.panel { height: 73px; border-top: 1px solid #3b414a; border-bottom: 1px solid #0c0e11; background: #1f2329; }
.accent { height: 2px; background: #38a8ff; width: 100%; }
.logo { float: left; width: 48px; height: 48px; margin: 12px 10px 0 12px; background: url(vexmira-icon.png) no-repeat; }
.text { float: left; width: 230px; padding-top: 14px; }
.name { color: #ffffff; font-size: 17px; font-weight: bold; }
.beta { color: #38a8ff; font-size: 10px; font-weight: bold; }
.tag { color: #8e97a4; font-size: 10px; padding-top: 4px; }
.links { float: right; width: 150px; padding-top: 9px; margin-right: 10px; }
.link { display: block; margin-top: 4px; padding: 3px 8px; background: #2a2e35; border: 1px solid #3b414a; color: #dfe5ec; text-decoration: none; font-size: 10px; }
.link:hover { border-color: #38a8ff; color: #ffffff; }
.arrow { color: #38a8ff; font-weight: bold; }
</style>
</head>
<body>
<div class="panel">
  <div class="accent"></div>
  <div class="logo"></div>
  <div class="text">
    <div class="name">VexMira <span class="beta">BETA</span></div>
    <div class="tag">Your camera, adjusted live &mdash; in every call.</div>
  </div>
  <div class="links">
    <a class="link" href="help/index.html#virtual-camera"><span class="arrow">&rsaquo;</span> Virtual camera setup</a>
    <a class="link" href="help/index.html"><span class="arrow">&rsaquo;</span> Help and tips</a>
  </div>
</div>
</body>
</html>
