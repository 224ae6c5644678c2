# Tables as R's write.table writes them by default (quoted text, NA): a
# two-channel table with quoted flags and missing channels, and three
# arrays for the homogeneity report (with R's row names and short heading),
# and the values the normalisation and the report must give:
#   Rscript make-r-quoted-flags.R   (in tests/data)
d <- data.frame(id = sprintf("s%02d", 1:8),
                desc = c("spot", "spot", "Control-cy3", "spot", "spot", "spot", "spot", "spot"),
                flag = c("p", "P", "p", "A", "p", "p", "", "p"),
                R = c(200, 400, 50, 10, NA, 80, 30, 120),
                G = c(100, 200, 100, 100, 436.6, NA, 100, 60))
write.table(d, "r_two_channel.txt", sep = "\t", row.names = FALSE)
# Usable spots (flag p or P, no "cont" in the description, both channels):
# their ratio R / G is 2 everywhere, so the first channel is halved.
usable <- tolower(d$flag) == "p" & !grepl("cont", tolower(d$desc)) & complete.cases(d$R, d$G)
cat("flagged", sum(tolower(d$flag) != "p"), "usable", sum(usable), "ratios", unique(d$R[usable] / d$G[usable]), "\n")
k <- complete.cases(d$R, d$G)
n1 <- ifelse(k, round(d$R / 2), NA); ratio <- n1 / d$G
print(data.frame(n1, G = d$G, ratio = sprintf("%.3f", ratio), log2 = sprintf("%.3f", log2(ratio))))

set.seed(69)
v <- lapply(1:3, function(i) round(rnorm(10, 5, 1), 2))
v[[1]][3] <- NA; v[[2]][7] <- NA; v[[3]][c(2, 9)] <- NA
f <- list(c("P", "P", "P", "A", "P", "P", "P", "P", "P", "P"),
          c("P", "P", "P", "P", "P", "P", "P", "M", "P", "P"),
          rep("P", 10))
for (i in 1:3) write.table(data.frame(v = v[[i]], flag = f[[i]]), sprintf("r_array_%d.txt", i), sep = "\t")
x <- sapply(v, identity)
m <- sort(rowMeans(x, na.rm = TRUE))
cat("means", sprintf("%.6g", m), "\n")
for (i in 1:3) { y <- sort(x[f[[i]] == "P", i]); cat("file", i, sprintf("%.6g", y), "\n") }
