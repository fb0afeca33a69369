// Win32 implementation of the platform seam.
