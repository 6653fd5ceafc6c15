// Defines one global int, which holds zero from program start.
int screen_placeholder;
