#pragma once
// Identifiers of the program's resources, controls and commands.

// Resources.
inline constexpr int IDR_MAINFRAME = 128;        // icon: the program's icon
inline constexpr int IDB_IDLE_PICTURE = 130;     // bitmap 248 x 188: the video area while no video runs
inline constexpr int IDR_FILE_OPEN_MENU = 186;   // menu: the file button's popup
inline constexpr int IDR_TRAY_MENU = 187;        // menu: the notification-area icon's popup
inline constexpr int IDB_SKIN_BACKGROUND = 188;  // bitmap 513 x 543: the built-in skin's background
inline constexpr int IDD_VEXMIRA_DIALOG = 102;   // dialog template: the main window
inline constexpr int IDB_VIDEO_AREA = 1014;       // bitmap: the video area static's image in the template

// Bitmaps of the built-in skin's buttons, each the size of its button, and of
// the drop-down list boxes' parts.
inline constexpr int IDB_CLOSE_ACTIVE = 145;          // 14 x 16: close, over and down
inline constexpr int IDB_ADVANCED = 146;              // 138 x 18: Advanced, normal, over and disabled
inline constexpr int IDB_ADVANCED_DOWN = 147;         // 138 x 18
inline constexpr int IDB_CLOSE = 149;                 // 14 x 16: close, normal and disabled
inline constexpr int IDB_MINIMIZE = 179;              // 15 x 16: minimise, normal and disabled
inline constexpr int IDB_MINIMIZE_ACTIVE = 181;       // 15 x 16: minimise, over and down
inline constexpr int IDB_HELP = 183;                  // 80 x 18: help, normal, over and disabled
inline constexpr int IDB_HELP_DOWN = 184;             // 80 x 18
inline constexpr int IDB_PLAY_OVER = 150;             // 32 x 18
inline constexpr int IDB_PLAY_DISABLED = 151;         // 32 x 18
inline constexpr int IDB_PLAY_DOWN = 152;             // 32 x 18
inline constexpr int IDB_PLAY = 153;                  // 32 x 18
inline constexpr int IDB_PAUSE = 154;                 // 44 x 18
inline constexpr int IDB_PAUSE_OVER = 155;            // 44 x 18
inline constexpr int IDB_PAUSE_DISABLED = 156;        // 44 x 18
inline constexpr int IDB_PAUSE_DOWN = 157;            // 44 x 18
inline constexpr int IDB_STOP = 158;                  // 36 x 18
inline constexpr int IDB_STOP_OVER = 159;             // 36 x 18
inline constexpr int IDB_STOP_DISABLED = 160;         // 36 x 18
inline constexpr int IDB_STOP_DOWN = 161;             // 36 x 18
inline constexpr int IDB_SOUND = 163;                 // 44 x 18: sound, every state
inline constexpr int IDB_SOUND_MUTED = 162;           // 44 x 18: sound while muted, every state
inline constexpr int IDB_TO_TRAY_DOWN = 164;          // 138 x 18
inline constexpr int IDB_TO_TRAY = 165;               // 138 x 18: to tray, normal, over and disabled
inline constexpr int IDB_FILE_OPEN = 166;             // 74 x 18: file open, normal, over and disabled
inline constexpr int IDB_FILE_OPEN_DOWN = 167;        // 74 x 18
inline constexpr int IDB_COMBO_ARROW = 168;           // 21 x 21: the closed box's right part, its arrow
inline constexpr int IDB_LIST_LEFT = 169;             // 4 x 17: the open list's left edge
inline constexpr int IDB_LIST_RIGHT = 170;            // 4 x 17
inline constexpr int IDB_LIST_TOP = 171;              // 4 x 3
inline constexpr int IDB_COMBO_MIDDLE = 172;          // 15 x 21: the closed box's face, stretched
inline constexpr int IDB_COMBO_LEFT = 173;            // 2 x 21: the closed box's left cap
inline constexpr int IDB_LIST_BOTTOM = 174;           // 4 x 3
inline constexpr int IDB_COLOUR_RESET = 176;          // 11 x 11: red, green, blue resets, normal and disabled
inline constexpr int IDB_SATURATION_RESET = 177;      // 11 x 11: normal and disabled
inline constexpr int IDB_BRIGHTNESS_RESET = 178;      // 11 x 11: normal and disabled
inline constexpr int IDB_PICTURE_RESET_ACTIVE = 180;  // 11 x 11: brightness, contrast, saturation resets, over and down
inline constexpr int IDB_CONTRAST_RESET = 182;        // 11 x 11: normal and disabled
inline constexpr int IDB_COLOUR_RESET_ACTIVE = 185;   // 11 x 11: red, green, blue resets, over and down

// Controls of the main window.
inline constexpr int IDC_DEVICE_COMBO = 1001;
inline constexpr int IDC_PLAY = 1002;
inline constexpr int IDC_PAUSE = 1003;
inline constexpr int IDC_STOP = 1004;
inline constexpr int IDC_FILE_OPEN = 1005;
inline constexpr int IDC_CLOSE = 1006;
inline constexpr int IDC_VIDEO_AREA = 1007;
inline constexpr int IDC_STATUS_EDIT = 1008;
inline constexpr int IDC_TO_TRAY = 1015;
inline constexpr int IDC_FRAME_RATE_COMBO = 1016;
inline constexpr int IDC_BRIGHTNESS_SLIDER = 1017;
inline constexpr int IDC_CONTRAST_SLIDER = 1018;
inline constexpr int IDC_SATURATION_SLIDER = 1019;
inline constexpr int IDC_RED_SLIDER = 1020;
inline constexpr int IDC_GREEN_SLIDER = 1021;
inline constexpr int IDC_BLUE_SLIDER = 1022;
inline constexpr int IDC_BANNER = 1023;
inline constexpr int IDC_ADVANCED = 1026;
inline constexpr int IDC_BRIGHTNESS_RESET = 1028;
inline constexpr int IDC_CONTRAST_RESET = 1029;
inline constexpr int IDC_SOUND = 1030;
inline constexpr int IDC_SATURATION_RESET = 1032;
inline constexpr int IDC_RED_RESET = 1033;
inline constexpr int IDC_GREEN_RESET = 1034;
inline constexpr int IDC_BLUE_RESET = 1035;
inline constexpr int IDC_MINIMIZE = 1037;
inline constexpr int IDC_HELP_BUTTON = 1038;
inline constexpr int IDC_FORMAT_COMBO = 1040;

// Menu commands of the resources.
inline constexpr int ID_FILE_VIDEO = 32779;
inline constexpr int ID_FILE_AUDIO = 32782;
inline constexpr int ID_FILE_IMAGE = 32783;
inline constexpr int ID_ADVANCED_CROSSBAR = 32784;
inline constexpr int ID_TRAY_EXIT = 32786;
inline constexpr int ID_TO_SYSTEM_TRAY = 32787;
inline constexpr int ID_TRAY_RESTORE = 32788;

// Menu commands built at run time.
inline constexpr int ID_AUDIO_DEVICE_FIRST = 10;  // 10 to 29: audio devices
inline constexpr int ID_AUDIO_DEVICE_LAST = 29;
inline constexpr int ID_BUILT_IN_SKIN = 30;
inline constexpr int ID_SKIN_FIRST = 31;  // 31 to 50: file skins
inline constexpr int ID_SKIN_LAST = 50;
inline constexpr int ID_DEVICE_PAGES = 51;
inline constexpr int ID_FILTER_PAGES = 52;
