// Placeholder translation unit so that the protocol library exists before its first classes land.
